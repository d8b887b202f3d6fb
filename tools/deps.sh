# Shared by ./rw5, ./rwconv5 and ./test.sh: the Debian packages the build needs.
# As root the missing ones are installed; otherwise the exact command is shown.
# ./test.sh checks them on every run; the start scripts only before a build,
# since a built tree needs none of them to run.
RW_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsqlite3-dev libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux libchafa-dev libglib2.0-dev"

missing_packages() {
  # One query for all of them: one per package cost more than the programs' own start.
  local installed p missing=""
  installed=" $(dpkg-query -W -f='${Package}=${db:Status-Status} ' $RW_BUILD_PACKAGES 2>/dev/null) "
  for p in $RW_BUILD_PACKAGES; do
    case "$installed" in *" $p=installed "*) ;; *) missing="$missing $p" ;; esac
  done
  echo "$missing"
}

ensure_build_deps() {
  local missing
  command -v dpkg-query >/dev/null 2>&1 || return 0   # not Debian: trust the machine
  missing=$(missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "Installing:$missing" >&2
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >&2 || {
      apt-get update -q >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -q $missing >&2; }
  else
    echo "Rootwise needs these Debian packages:$missing" >&2
    echo "Install them with:  sudo apt-get install$missing" >&2
    exit 1
  fi
}
