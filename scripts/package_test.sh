#!/usr/bin/env bash
# Builds the Debian package of the last commit twice, in two fresh clones in different folders
# one after the other, the first under umask 022 and the second under umask 077, and checks
# that both are the same bytes and that every file and folder in them has the mode it should;
# checks the hardening of the packaged program (hardening-check, lintian, which may report no
# warning); installs the package with dpkg and checks the
# installed tool as a user meets it: the program answers and looks up a test directory, man
# finds the page and every example in it works as typed on the demo directory, bash, zsh and
# fish load their completions by themselves; then removes the
# package and checks that every installed file is gone. Also checks the README's build
# dependency line, and a source install under umask 077 and uninstall into a staging folder
# (DESTDIR). The first build lies in a folder whose path holds "c++", as ~/src/c++/ would: its
# install steps must take the path as text. The package is this Debian release's own: its
# version and file name name the release, and it depends on the release's LDAP and ICU
# libraries.
# Needs root. Uncommitted changes are not part of what it builds.
#   scripts/package_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
readonly kProgram=/usr/bin/zelk-ldap-query
release=$(. /etc/os-release && echo "${VERSION_ID:-}")

fail() { echo "package_test.sh: FAIL: $*" >&2; exit 1; }
step() { echo "package_test.sh: $*" >&2; }
installed() { [[ $(dpkg-query -W -f='${Status}' zelk-ldap-query 2>/dev/null) == *"ok installed" ]]; }

[ "$(id -u)" -eq 0 ] || fail "run as root: the test installs the package with dpkg"
if installed || [ -e "$kProgram" ]; then
  fail "zelk-ldap-query is already installed here; remove it first (dpkg -r zelk-ldap-query)"
fi

work=$(mktemp -d)
cleanup() {
  tests/fixtures/slapd.sh stop "$work/slapd" >/dev/null 2>&1 || true
  if installed; then dpkg -r zelk-ldap-query >/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

step "the README's build dependencies"
# The README's source install names its build dependencies in one apt-get install line; it
# must list every package a build needs (the set-up script's list), and apt must know each.
readme_line=$(grep -E '^sudo apt-get install ' README.md) || fail "README.md has no apt-get install line"
read -ra readme_packages <<<"${readme_line#sudo apt-get install }"
for package in $(scripts/setup.sh --list-build); do
  printf '%s\n' "${readme_packages[@]}" | grep -qxF "$package" ||
    fail "the README's apt-get install line lacks $package"
done
apt-get install --simulate --no-install-recommends "${readme_packages[@]}" >/dev/null ||
  fail "apt-get cannot install the README's packages"

# Every folder 0755, the program 0755, every other file 0644, all owned by root, whatever the
# umask of the build: dpkg installs the modes the package holds. The members of the .deb
# itself (an ar archive) are 0644 too.
check_modes() {
  local listing line mode owner path
  listing=$(ar tv "$1") || fail "cannot list $1"
  ! grep -v '^rw-r--r-- 0/0 ' <<<"$listing" >&2 || fail "$(basename "$1") holds members of other modes"
  listing=$({ dpkg-deb --ctrl-tarfile "$1" | tar -tv; dpkg-deb --contents "$1"; }) ||
    fail "cannot list $1"
  while read -r line; do
    read -r mode owner _ _ _ path <<<"$line"
    [ "$owner" = root/root ] || fail "$path in $(basename "$1") is owned by $owner"
    case $path in
      */) [ "$mode" = drwxr-xr-x ] ;;
      ./usr/bin/zelk-ldap-query) [ "$mode" = -rwxr-xr-x ] ;;
      *) [ "$mode" = -rw-r--r-- ] ;;
    esac || fail "$path in $(basename "$1") has mode $mode"
  done <<<"$listing"
}

step "the package built twice, apart in place, time and umask, is the same"
first=$work/first/src/c++/zelk-ldap-query
# Each build starts from a fresh clone, so no earlier build's cache or flags leak in. The
# first may use ccache; the second compiles everything again, later, in another folder, and
# clones and builds under umask 077, as a cautious administrator's shell does.
[ -z "$(git status --porcelain --untracked-files=no)" ] ||
  step "note: uncommitted changes are not part of the package built here"
deb=$(umask 022 && git clone -q . "$first" && "$first/scripts/package.sh" | tail -n 1)
sleep 2
second=$(umask 077 && git clone -q . "$work/second/place/zelk-ldap-query" &&
  CCACHE_DISABLE=1 "$work/second/place/zelk-ldap-query/scripts/package.sh" | tail -n 1)
[ "$(basename "$deb")" = "$(basename "$second")" ] || fail "the two builds name their packages differently"
if ! cmp "$deb" "$second" >&2; then
  mkdir -p build-package-compare
  cp "$deb" build-package-compare/first.deb
  cp "$second" build-package-compare/second.deb
  fail "the builds under umask 022 and 077 give different packages (kept in build-package-compare/)"
fi
check_modes "$deb"
check_modes "$second"
# The build time in the program's build texts is the time of the commit.
build_date=$(date -u -d "@$(git log -1 --format=%ct)" +%Y-%m-%dT%H:%M:%SZ)
grep -qF "kDate = \"$build_date\"" "$first/build-package/generated/build_info.hpp" ||
  fail "the build time is not the commit's time $build_date"

step "the package of Debian $release"
# A package runs only on the release it was built on: its version and file name say which, and
# it depends on the packages that hold this release's LDAP and ICU libraries.
[[ $(basename "$deb") == zelk-ldap-query_*+deb"${release}"_*.deb ]] ||
  fail "the file name $(basename "$deb") does not name Debian $release"
[[ $(dpkg-deb -f "$deb" Version) == *+deb"$release" ]] ||
  fail "the version $(dpkg-deb -f "$deb" Version) does not name Debian $release"
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libldap libicuuc; do
  path=$(ldd "$work/unpacked$kProgram" | awk -v name="$library" 'index($1, name) == 1 { print $3; exit }')
  [ -n "$path" ] || fail "the packaged program does not load $library"
  owner=$(dpkg-query -S "$(readlink -f "$path")" | cut -d: -f1)
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "the package does not depend on $owner, which holds $library here: $depends"
done

step "hardening of the packaged program"
# The report exactly as the README quotes it for this release (its hardening-check may report
# more than another's); the README says why a line is not "yes".
quoted=$(awk -v heading="reports this for the packaged program on Debian $release:" '
  index($0, heading) { found = 1; next }
  found && /^```text$/ { inside = 1; next }
  inside && /^```$/ { exit }
  inside { print }' README.md)
[ -n "$quoted" ] || fail "README.md quotes no hardening-check report for Debian $release"
hardening=$(hardening-check "$work/unpacked$kProgram" | tail -n +2) || true
[ "$hardening" = "$quoted" ] ||
  fail "hardening-check reports otherwise than the README says: $hardening"
for tag in hardening-no-bindnow hardening-no-fortify-functions hardening-no-relro hardening-no-pie; do
  ! grep -q "$tag" "$first/build-package/lintian.txt" ||
    fail "lintian reports $tag"
done

# Minimal Debian images may exclude manual pages and documentation from every package
# (path-exclude in /etc/dpkg/dpkg.cfg.d); the command line's path-include wins over them.
step "dpkg -i $(basename "$deb")"
dpkg -i --path-include='/usr/share/man/man1/zelk-ldap-query.1.gz' \
  --path-include='/usr/share/doc/zelk-ldap-query/*' "$deb" >&2
dpkg-query -L zelk-ldap-query >"$work/files"
echo "Installed files:" >&2
while read -r path; do [ -d "$path" ] || echo "  $path"; done <"$work/files" >&2

# Every file the install rules name, where a user's tools look for it.
for path in "$kProgram" /usr/share/man/man1/zelk-ldap-query.1.gz \
    /usr/share/bash-completion/completions/zelk-ldap-query \
    /usr/share/zsh/vendor-completions/_zelk-ldap-query \
    /usr/share/fish/vendor_completions.d/zelk-ldap-query.fish \
    /usr/share/doc/zelk-ldap-query/copyright /usr/share/doc/zelk-ldap-query/LICENSE \
    /usr/share/doc/zelk-ldap-query/README.md /usr/share/doc/zelk-ldap-query/changelog.gz \
    /usr/share/doc/zelk-ldap-query/examples/zelk-ldap-query.yaml; do
  grep -qxF "$path" "$work/files" || fail "the package does not list $path"
  [ -f "$path" ] || fail "$path is not installed"
done

# The program runs in an environment of its own, so nothing of the caller's leaks in.
mkdir -p "$work/home"
run_env=(env -i "HOME=$work/home" PATH=/usr/bin:/bin LANG=C.UTF-8 TZ=UTC)

version=$(dpkg-query -W -f='${Version}' zelk-ldap-query)
[ "$("${run_env[@]}" zelk-ldap-query --version)" = "zelk-ldap-query version ${version%+deb*}" ] ||
  fail "--version does not print the version of package $version"
cmp -s <("${run_env[@]}" zelk-ldap-query dumpconfigyaml) \
  /usr/share/doc/zelk-ldap-query/examples/zelk-ldap-query.yaml ||
  fail "the example configuration differs from dumpconfigyaml"
# One contact, configured at build time: the package's maintainer is the help's author, and
# the installed README sends bug reports there.
maintainer=$(dpkg-query -W -f='${Maintainer}' zelk-ldap-query)
author=$("${run_env[@]}" zelk-ldap-query --help | sed -n '/^AUTHOR:$/{n;s/^   //p}')
[ "$author" = "$maintainer" ] || fail "the help names the author $author, the package $maintainer"
grep -qF "Questions and bug reports go to $maintainer." /usr/share/doc/zelk-ldap-query/README.md ||
  fail "the installed README does not send bug reports to $maintainer"

step "members lookup against a test directory"
port=$(tests/fixtures/slapd.sh start "$work/slapd" tests/fixtures/directory.ldif)
members=$("${run_env[@]}" LDAPTLS_CACERT="$work/slapd/ca.pem" ZELK_LDAP_SERVER=127.0.0.1 \
  ZELK_LDAP_SERVER_PORT="$port" ZELK_LDAP_BINDDN=cn=zelk-query,ou=services,dc=example,dc=org \
  ZELK_LDAP_BINDPASS=query-secret zelk-ldap-query members adm)
echo "$members" >&2
# Both members resolved to their accounts: alice with her display name and mail address.
grep -qE '^alice +Alice Adams +alice@example\.org ' <<<"$members" &&
  grep -qE '^carol ' <<<"$members" || fail "members adm does not list alice and carol"
tests/fixtures/slapd.sh stop "$work/slapd" >/dev/null

step "man -w zelk-ldap-query"
[ "$(man -w zelk-ldap-query)" = /usr/share/man/man1/zelk-ldap-query.1.gz ] ||
  fail "man -w does not find the installed page"
page=$(MANWIDTH=80 man -P cat zelk-ldap-query 2>/dev/null) || fail "man cannot show the page"
[[ $page == *LDAPTLS_CACERT* ]] || fail "man shows another page"

step "every example of the installed manual page works as typed on the demo directory"
scripts/manual_examples_test.sh "$kProgram" /usr/share/man/man1/zelk-ldap-query.1.gz ||
  fail "an example of the manual page does not work as typed"

commands=$'groups\nmembers\ndumpconfigyaml\nhelp'

step "bash loads the completion on demand"
# bash-completion's default completion (complete -D) loads a command's script when the
# command is first completed; the test calls it as bash would and then the loaded function.
cat >"$work/bash-completion.sh" <<'BASH'
source /usr/share/bash-completion/bash_completion
complete -p zelk-ldap-query >/dev/null 2>&1 && { echo "completion loaded too early"; exit 1; }
loader=$(complete -p -D | sed -E 's/.* -F ([^ ]+) .*/\1/')
"$loader" zelk-ldap-query "" zelk-ldap-query
spec=$(complete -p zelk-ldap-query) || { echo "completion not loaded"; exit 1; }
function=$(sed -E 's/.* -F ([^ ]+) .*/\1/' <<<"$spec")
COMP_WORDS=(zelk-ldap-query "") COMP_CWORD=1 COMP_LINE="zelk-ldap-query " COMP_POINT=16
"$function" zelk-ldap-query "" zelk-ldap-query
printf '%s\n' "${COMPREPLY[@]}"
BASH
got=$("${run_env[@]}" bash --norc --noprofile -i "$work/bash-completion.sh" 2>"$work/bash.err") ||
  { cat "$work/bash.err" >&2; fail "bash: $got"; }
[ "$got" = "$commands" ] || fail "bash offers: $got"

step "zsh finds _zelk-ldap-query in its default fpath"
zsh_commands=$("${run_env[@]}" zsh -f -c '
  autoload -Uz compinit && compinit -u -D
  [[ $_comps[zelk-ldap-query] == _zelk-ldap-query ]] || { print "not found: $_comps[zelk-ldap-query]"; exit 1; }
  _describe() { print -rl -- "${(@P)2}"; }
  words=(zelk-ldap-query "") CURRENT=2
  $_comps[zelk-ldap-query]') || fail "zsh: $zsh_commands"
[ "$zsh_commands" = "$commands" ] || fail "zsh offers: $zsh_commands"

step "fish finds zelk-ldap-query.fish among its vendor completions"
# Without --no-config, which would also drop the completion path; HOME is a fresh folder.
fish_commands=$("${run_env[@]}" fish -c 'complete -C"zelk-ldap-query "') ||
  fail "fish: $fish_commands"
[ "$fish_commands" = "$(sort <<<"$commands")" ] || fail "fish offers: $fish_commands"

step "dpkg -r zelk-ldap-query"
dpkg -r zelk-ldap-query >&2
! installed || fail "the package is still installed"
# Every file is gone, and so is every folder of the package's own: a folder may stay only
# when another package owns it too or something else lies in it.
while read -r path; do
  if [ -d "$path" ]; then
    [ -n "$(ls -A "$path")" ] || dpkg-query -S "$path" >/dev/null 2>&1 ||
      fail "dpkg -r left the empty folder $path"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "dpkg -r left $path"
  fi
done <"$work/files"
step "source install under umask 077 into a staging folder (DESTDIR), then the uninstall target"
# The package's build folder installs under /usr/local. A folder that exists before the install
# stays; every file and every folder the install created goes again. Whatever the umask of the
# install, every user can read what it installed and run the program.
source_build=$first/build-package
stage=$work/stage
(umask 022 && mkdir -p "$stage/usr/local/share/man")
(umask 077 && DESTDIR=$stage cmake --install "$source_build" --strip >&2)
closed=$(cd "$stage" && find ./usr \( -type d ! -perm 0755 \) -o \
  \( -type f ! -path ./usr/local/bin/zelk-ldap-query ! -perm 0644 \) -o \
  \( -path ./usr/local/bin/zelk-ldap-query ! -perm 0755 \) | tr '\n' ' ')
[ -z "$closed" ] || fail "the source install under umask 077 gives other modes to: $closed"
for path in bin/zelk-ldap-query share/man/man1/zelk-ldap-query.1.gz \
    share/bash-completion/completions/zelk-ldap-query share/zsh/site-functions/_zelk-ldap-query \
    share/fish/vendor_completions.d/zelk-ldap-query.fish share/doc/zelk-ldap-query/README.md \
    share/doc/zelk-ldap-query/examples/zelk-ldap-query.yaml; do
  [ -f "$stage/usr/local/$path" ] || fail "the source install lacks /usr/local/$path"
done
# fish looks below /usr/local only when XDG_DATA_DIRS names it, as the README says.
fish_commands=$("${run_env[@]}" PATH="$stage/usr/local/bin:/usr/bin:/bin" \
  XDG_DATA_DIRS="$stage/usr/local/share:/usr/share" fish -c 'complete -C"zelk-ldap-query "') ||
  fail "fish: $fish_commands"
[ "$fish_commands" = "$(sort <<<"$commands")" ] || fail "fish offers from /usr/local: $fish_commands"
DESTDIR=$stage cmake --build "$source_build" --target uninstall >&2
left=$(cd "$stage" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./usr ./usr/local ./usr/local/share ./usr/local/share/man " ] ||
  fail "the uninstall target left: $left"

step "passed"
