# Sourced by the project's commands: the web page's own files, as the web
# build leaves them among its own in build/web/: what a release zips and
# what scripts/run --web serves. One, the page, with its program inside.
page_files=(orvex.html)
