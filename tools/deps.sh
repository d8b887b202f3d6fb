# Shared by ./rw5 and ./test.sh: the Debian packages the build needs.
# As root the missing ones are installed; otherwise the exact command is shown.
RW_BUILD_PACKAGES="cmake ninja-build g++ pkg-config libsqlite3-dev libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux"

missing_packages() {
  local p missing=""
  for p in $RW_BUILD_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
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
