# Sourced by the system tests that need a clean Debian root: a minimal
# debootstrap of the machine's own Debian mirror, made once and kept as a tar
# in build/clean-root/ of the checkout, so that later runs start from the same
# fresh root in seconds. The root is unpacked into a scratch folder of the
# test's own, with /proc, /dev and /dev/pts mounted, and goes with the test.
#   clean_root_open SOURCE_DIR WORK_DIR: the root in WORK_DIR/root ($root);
#     false, having said why, when it cannot be made; status 77 (skipped) when
#     the package mirror cannot be reached, but for a run that must reach it.
#   inside COMMAND...: COMMAND in the root, with a bare environment.
#   clean_root_apt ARGS...: apt-get update, then apt-get ARGS, in the root.
#   clean_root_close: the mounts, then the root, gone; false when a mount
#     stays (then nothing of the root may be removed).
# Needs root (chroot, mounts); the caller checks that first.
. "$(dirname "${BASH_SOURCE[0]}")/needs.sh"
. "$(dirname "${BASH_SOURCE[0]}")/mirror.sh"

root=""

# The root's mounts go before its files; if one will not go, the files stay
# (removing them would reach into the machine's own /dev).
clean_root_close() {
  local mounted=0 m
  [ -n "$root" ] || return 0
  for m in dev/pts dev proc; do
    if mountpoint -q "$root/$m" 2>/dev/null; then umount "$root/$m" || umount -l "$root/$m" || mounted=1; fi
  done
  if [ "$mounted" = 0 ]; then rm -rf --one-file-system "$root"; else echo "left $root: a mount would not go"; return 1; fi
}

clean_root_open() {
  local source="$1" work="$2"
  local cache="$source/build/clean-root/bookworm-minbase.tar"
  root="$work/root"
  mkdir -p "$root"
  if [ ! -f "$cache" ]; then
    needs debootstrap=debootstrap || return 1
    mirror_reachable || return $?
    echo "making the clean root from $mirror (once; kept in $cache)"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
      tail -20 "$work/debootstrap.log"
      mirror_reachable || return $?
      echo "FAIL: debootstrap"
      return 1
    }
    chroot "$root" apt-get clean
    mkdir -p "$(dirname "$cache")"
    tar -C "$root" -cf "$cache.part.$$" . && mv "$cache.part.$$" "$cache"
  else
    tar -C "$root" -xf "$cache"
  fi
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  mount -t proc proc "$root/proc" && mount --bind /dev "$root/dev" && mount --bind /dev/pts "$root/dev/pts" ||
    { echo "FAIL: cannot mount /proc, /dev and /dev/pts in the clean root"; return 1; }
}

inside() { chroot "$root" env -i PATH=/usr/games:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

# apt's own lines go to WORK_DIR/apt.log, shown when it fails; a failure with
# the mirror out of reach is that, not the package's.
clean_root_apt() {
  local log="$root/../apt.log"
  { inside apt-get update -qq && inside apt-get "$@"; } >"$log" 2>&1 && return 0
  tail -20 "$log"
  mirror_reachable || return $?
  return 1
}
