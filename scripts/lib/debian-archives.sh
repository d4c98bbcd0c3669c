# Sourced where something is fetched from Debian's archive: the archives
# the machine's apt sources name, a sources.list for any Debian release made
# from them, a source package downloaded with apt and checked against the
# sums the tree keeps, and what to say when the archive did not serve what
# was asked.

# debian_archives: "URI SUITE COMPONENT" for each Debian archive the
# machine's apt sources name, as apt reports where it finds the C library.
debian_archives() {
    apt-cache policy libc6 2>/dev/null |
        awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[a-z]+:\/\// { split($3, s, "/"); print $2, s[1], s[2] }' |
        sort -u
}

# Debian's archive key, which every list made here names: apt checks each
# index it reads against it, whatever the machine trusts besides.
debian_keyring=/usr/share/keyrings/debian-archive-keyring.gpg

# debian_sources RELEASE [deb|deb-src]: the lines of a sources.list for
# RELEASE (a codename: bookworm, trixie), its updates and its security
# suite, from the archives the machine's apt sources name. The security
# suite is taken so that what is fetched is what a user of RELEASE has.
debian_sources() {
    local release="$1" type="${2:-deb}" main security host
    host="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    main="$(debian_archives | awk -v s="$host" '$2 == s && $3 == "main" { print $1; exit }')"
    security="$(debian_archives | awk -v s="$host-security" '$2 == s && $3 == "main" { print $1; exit }')"
    if [ -z "$main" ]; then
        echo "apt names no Debian archive for $host's main component: add Debian's archive to" >&2
        echo "/etc/apt/sources.list, run apt-get update, and try again." >&2
        return 1
    fi
    echo "$type [signed-by=$debian_keyring] $main $release main"
    echo "$type [signed-by=$debian_keyring] $main $release-updates main"
    [ -z "$security" ] || echo "$type [signed-by=$debian_keyring] $security $release-security main"
}

# archive_lacks LOG: says which packages the archive did not serve, as apt
# logged them, and what to do; for a download that failed.
archive_lacks() {
    local log="$1" missing
    missing="$({ grep -oE '(Failed to fetch|Err:[0-9]+) [^ ]+( [^ ]+)*' "$log" || true; } |
        { grep -oE '[^/ ]+\.(deb|dsc|tar\.[a-z]+)|[0-9]{3} +[A-Za-z ]+' || true; } | sort -u | tr '\n' ' ')"
    [ -z "$missing" ] || echo "The archive did not serve: $missing" >&2
    { grep -E "^E: " "$log" || true; } | sort -u | head -5 >&2
    echo "The archive may be updating or may have dropped these versions: try again later, or" >&2
    echo "see the log, $log." >&2
}

# fetch_debian_source PACKAGE VERSION RELEASE FOLDER: downloads a Debian
# source package of RELEASE with apt's own client, through a source list of
# its own (the system's configuration is never touched), checks every file
# against the SHA-256 that cmake/PACKAGE.sha256 keeps, and unpacks it,
# patches applied, in FOLDER/source.
fetch_debian_source() {
    local package="$1" version="$2" release="$3" folder="$4"
    local sums="$PWD/cmake/$package.sha256" apt="$folder/apt"
    [ -f "$sums" ] || { echo "no $sums: the source's checksums are kept there" >&2; return 1; }
    mkdir -p "$folder/download" "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    debian_sources "$release" deb-src >"$apt/sources.list" || return 1
    local options=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                   -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    # As root, apt would hand the download to its _apt user, who cannot
    # write here; the keyring vouches for the index, the checksums below for
    # what arrives.
    [ "$(id -u)" -ne 0 ] || options+=(-o APT::Sandbox::User=root)
    echo "Reading $release's source index ($(cut -d' ' -f3 "$apt/sources.list" | sort -u | tr '\n' ' '))..."
    apt-get "${options[@]}" update >"$apt/update.log" 2>&1 && ! grep -q '^[WE]:' "$apt/update.log" ||
        { cat "$apt/update.log" >&2; echo "apt-get update failed for the private source list $apt/sources.list" >&2; return 1; }
    echo "Downloading the Debian source of $package $version ($release)..."
    (cd "$folder/download" && apt-get "${options[@]}" source --download-only "$package=$version") \
        >"$apt/source.log" 2>&1 ||
        { archive_lacks "$apt/source.log"; echo "apt-get source $package=$version failed" >&2; return 1; }
    (cd "$folder/download" && sha256sum --quiet --strict -c "$sums") ||
        { echo "$package's source differs from cmake/$package.sha256: not using it" >&2; return 1; }
    rm -rf "$folder/source"
    dpkg-source --no-check -x "$folder/download/${package}_${version}.dsc" "$folder/source" >/dev/null
}
