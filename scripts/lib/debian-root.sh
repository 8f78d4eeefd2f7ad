# shellcheck shell=bash
# Sourced by the scripts that run lcdrive on libraries from Debian's packages
# that are not installed on the build machine (scripts/arm-check,
# scripts/classic-sdl-check, scripts/bench): apt-get works out and downloads
# the packages, dpkg-deb unpacks them into a private root inside the build
# folder, and the build machine's own packages stay as they are.

# apt-get update and dpkg as root: through sudo when the script is not root.
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

# Options for every apt-get call below. Empty: apt works out what the build
# machine lacks. A script may set options that make apt work as for another
# machine (scripts/arm-check: an empty armel one).
apt_options=()

# fetch_package_lists_unless_known PACKAGE: fetches Debian's package lists
# when apt knows no such package yet (a fresh machine may have no lists).
fetch_package_lists_unless_known() {
  apt-cache show "$1" >/dev/null 2>&1 || "${sudo[@]}" apt-get update -q
}

# apt_choice PACKAGE...: the packages apt would install for these, with all
# they need that is not installed, as sorted "name version" lines.
apt_choice() {
  apt-get -q "${apt_options[@]}" --simulate install --no-install-recommends "$@" |
    awk '$1 == "Inst" {
      # "Inst name [installed version] (new version archive [architecture])"
      for (i = 3; i <= NF; ++i) if ($i ~ /^\(/) { print $2, substr($i, 2); break }
    }' | sort
}

# download_packages FOLDER CHOICE: the packages of a choice, downloaded into
# an emptied FOLDER.
download_packages() {
  local folder=$1 choice=$2 specs
  mapfile -t specs < <(awk '{print $1 "=" $2}' <<<"$choice")
  rm -rf "$folder"
  mkdir -p "$folder"
  (cd "$folder" && apt-get -q "${apt_options[@]}" -o APT::Sandbox::User="$(id -un)" download "${specs[@]}") \
    >/dev/null
}

# unpack_private_root ROOT DEBS CHOOSE: makes ROOT hold exactly the packages
# that the function CHOOSE names (as apt_choice prints them), downloaded into
# DEBS and unpacked, not installed. Nothing is fetched when ROOT already holds
# them. Lists older than the archive name files it no longer has: they are
# fetched anew and CHOOSE asked again, once.
unpack_private_root() {
  local root=$1 debs=$2 choose=$3 wanted deb
  wanted=$("$choose")
  if [ -z "$wanted" ]; then
    echo "$(basename "$0"): apt found no packages to unpack into $root" >&2
    return 1
  fi
  [ "$wanted" = "$(cat "$root/.packages" 2>/dev/null)" ] && return 0
  echo "Unpacking $(wc -l <<<"$wanted") packages into $root"
  if ! download_packages "$debs" "$wanted"; then
    "${sudo[@]}" apt-get update -q
    wanted=$("$choose")
    download_packages "$debs" "$wanted"
  fi
  rm -rf "$root"
  mkdir -p "$root"
  for deb in "$debs"/*.deb; do
    dpkg-deb -x "$deb" "$root"
  done
  echo "$wanted" >"$root/.packages"
}

# The library folders of a private root for one multiarch triplet, as a
# library path.
root_library_path() {
  local root=$1 triplet=$2
  echo "$root/usr/lib/$triplet:$root/lib/$triplet"
}

# Classic SDL 1.2.15 for the build machine: Debian's libsdl1.2debian and what
# it needs that the machine lacks, unpacked into ROOT. It conflicts with
# sdl12-compat (libsdl1.2-compat-shim), which the build needs, so it is never
# installed. Sets classic_sdl_library_path.
classic_sdl_package=libsdl1.2debian
classic_sdl_choice() { apt_choice "$classic_sdl_package"; }
unpack_classic_sdl() {
  local root=$1
  fetch_package_lists_unless_known "$classic_sdl_package"
  unpack_private_root "$root" "$root.debs" classic_sdl_choice
  # shellcheck disable=SC2034 # read by the scripts that source this file
  classic_sdl_library_path=$(root_library_path "$root" "$(gcc -print-multiarch)")
}

# show_program_lines_in_records RECORDS: after a failed run, what programs
# wrote into the loader's records. A program started with a standard
# descriptor closed gets its record on that descriptor, so its own lines
# (an ERROR: line, say) land there instead of in the test's log. The loader's
# own lines start with the process number and a colon. The records are kept.
show_program_lines_in_records() {
  local records=$1 record lines
  for record in "$records"/process.*; do
    lines=$(grep -v '^ *[0-9]\+:' "$record") || continue
    echo "what process ${record##*.} wrote into its loader record:" >&2
    sed 's/^/  /' <<<"$lines" >&2
  done
  echo "$(basename "$0"): the loader's records of the failed run are kept in $records" >&2
}

# run_suite_on_classic_sdl PRESET BUILD ROOT LIBRARY_PATH: runs the whole
# test suite of the test preset PRESET, whose build is BUILD, with
# LIBRARY_PATH first on the library path, then checks that every
# process of the run that loaded an SDL 1.2 (the test programs, and the
# programs and shells they start, which inherit the path) loaded classic
# SDL's own file from ROOT, and says which. The dynamic loader reports what
# each process loaded (LD_DEBUG=libs) into a file of its own.
run_suite_on_classic_sdl() {
  local preset=$1 build=$2 root=$3 library_path=$4 records files=()
  records=$build/classic-sdl-loads
  rm -rf "$records"
  mkdir -p "$records"
  if ! LD_LIBRARY_PATH=$library_path${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
    LD_DEBUG=libs LD_DEBUG_OUTPUT=$records/process \
    ctest --preset "$preset" -j"$(nproc)"; then
    show_program_lines_in_records "$records"
    return 1
  fi
  # Each process's record names its program ("initialize program: <name>",
  # the last one under an emulator, after the emulator's own) and the file of
  # each library it starts ("calling init: <file>").
  local record sdl_records=() programs=""
  for record in "$records"/process.*; do
    grep -q 'calling init: .*/libSDL-1\.2\.so' "$record" && sdl_records+=("$record")
  done
  if [ "${#sdl_records[@]}" -gt 0 ]; then
    mapfile -t files < <(grep -ho 'calling init: .*/libSDL-1\.2\.so[^ ]*' "${sdl_records[@]}" |
      sed 's/^calling init: //' | xargs -n1 readlink -f | sort -u)
    programs=$(for record in "${sdl_records[@]}"; do
      awk '/initialize program:/ {name = $NF} END {n = split(name, part, "/"); print part[n]}' "$record"
    done | sort | uniq -c | awk '{printf "%s%s %s", (NR > 1 ? ", " : ""), $2, $1}')
  fi
  rm -rf "$records"
  if [ "${#sdl_records[@]}" -eq 0 ] || [ "${#files[@]}" -ne 1 ] || [[ "${files[0]}" != "$root"/* ]]; then
    echo "$(basename "$0"): the suite did not load classic SDL from $root alone; it loaded:" >&2
    printf '  %s\n' "${files[@]:-nothing}" >&2
    return 1
  fi
  echo "${#sdl_records[@]} processes of the suite loaded SDL 1.2, every one ${files[0]}" \
    "($(awk -v p="$classic_sdl_package" '$1 == p {print p, $2}' "$root/.packages")): $programs"
}
