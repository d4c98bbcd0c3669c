# Sourced by the project's commands: the web page's own files, as the web
# build leaves them among its own in build/web/: what a release zips and
# what scripts/run --web serves.
page_files=(orvex.html orvex.js)
