# Debian's source packages through an apt configuration of the caller's own,
# for the cross builds (tools/windows.sh, tools/web.sh); sourced, not run.
# The machine's apt sources are only read.

# A private apt configuration whose only sources are deb-src entries made
# from this machine's own entries for its release (one-line and deb822 files
# alike); everything apt keeps goes under DIR. Sets apt_options.
apt_private() {
  local dir=$1 codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  mkdir -p "$dir/lists/partial" "$dir/cache/archives/partial" "$dir/sources.list.d"
  local files=()
  [ -f /etc/apt/sources.list ] && files+=(/etc/apt/sources.list)
  for f in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && files+=("$f")
  done
  awk -v codename="$codename" '
    function ours(suite) { return suite == codename || index(suite, codename "-") == 1 }
    function emit(   n, u, s, i, j, uris, suites, opts) {
      if (types !~ /(^|[ \t])deb([ \t]|$)/ || enabled == "no") return
      opts = signed != "" ? "[signed-by=" signed "] " : ""
      n = split(uri, uris, /[ \t]+/); s = split(suite, suites, /[ \t]+/)
      for (i = 1; i <= n; i++) for (j = 1; j <= s; j++)
        if (uris[i] != "" && ours(suites[j])) print "deb-src " opts uris[i] " " suites[j] " " comps
    }
    function reset() { types = ""; uri = ""; suite = ""; comps = ""; signed = ""; enabled = "" }
    FNR == 1 { if (deb822) emit(); reset(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 && /^[ \t]*$/ { emit(); reset(); next }
    deb822 && /^[ \t]*#/ { next }
    deb822 {
      key = tolower($1); sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
      if (key == "types") types = value; else if (key == "uris") uri = value
      else if (key == "suites") suite = value; else if (key == "components") comps = value
      else if (key == "signed-by") signed = value; else if (key == "enabled") enabled = tolower(value)
      next
    }
    /^deb[ \t]/ {
      line = $0; sub(/^deb[ \t]+/, "", line)
      if (line ~ /^\[/) { opts = line; sub(/\].*/, "]", opts); sub(/^\[[^]]*\][ \t]*/, "", line) } else opts = ""
      split(line, f, /[ \t]+/)
      if (ours(f[2])) { rest = line; sub(/^[^ \t]+[ \t]+[^ \t]+[ \t]*/, "", rest)
        print "deb-src " (opts != "" ? opts " " : "") f[1] " " f[2] " " rest }
    }
    END { if (deb822) emit() }
  ' "${files[@]}" | sort -u >"$dir/sources.list"
  if [ ! -s "$dir/sources.list" ]; then
    echo "No apt source for $codename found to make a deb-src entry from" >&2
    exit 1
  fi
  apt_options=(
    -o Dir::Etc::sourcelist="$dir/sources.list" -o Dir::Etc::sourceparts="$dir/sources.list.d"
    -o Dir::State::lists="$dir/lists" -o Dir::Cache="$dir/cache"
    -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1
  )
  # Root's apt would hand the downloads to its sandbox user, who may not be
  # allowed into this tree.
  if [ "$(id -u)" -eq 0 ]; then apt_options+=(-o APT::Sandbox::User=root); fi
}

# fetch_source DIR SOURCE VERSION (after apt_private): unpacks SOURCE into DIR and prints its folder: VERSION
# when the archive still has it, else the newest version it has that can be
# fetched (a mirror may list a security update it does not carry yet).
fetch_source() {
  local src=$1 source=$2 version=$3 candidate
  mkdir -p "$src"
  rm -rf "${src:?}/$source"-*/ "$src/$source"_*
  local versions=("$version")
  while read -r candidate; do
    [ "$candidate" != "$version" ] && versions+=("$candidate")
  done < <(apt-cache "${apt_options[@]}" showsrc "$source" 2>/dev/null | sed -n 's/^Version: //p' |
           sort -u | sort -r -V)
  for candidate in "${versions[@]}"; do
    if (cd "$src" && apt-get "${apt_options[@]}" source -qq "$source=$candidate" >/dev/null 2>&1); then
      [ "$candidate" != "$version" ] && echo "   ($source $version is not to be had; took $candidate)" >&2
      find "$src" -mindepth 1 -maxdepth 1 -type d -name "$source-*" | head -n 1
      return 0
    fi
    rm -rf "${src:?}/$source"-*/ "$src/$source"_*
  done
  echo "No version of the source package $source could be fetched" >&2
  return 1
}
