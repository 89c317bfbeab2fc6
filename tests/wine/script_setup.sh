# The opening that every whole-program script under Wine shares. Source it with the windows
# preset's build folder as its argument:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/script_setup.sh" "$1"
#
# It sets build_dir and source_dir, brings in the Wine session's functions and the paths of the
# built programs (quorvel_exe, keeper_exe, probe_exe, fake_tesk_exe, virtual_ds, setup_exe), and
# joins the Wine session that tools/run-windows-tests.sh started; without WINEPREFIX it starts
# one of its own in BUILD_DIR/wine-prefix and sets own_session to 1, for the script to stop it.

build_dir="$(cd "$1" && pwd)"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=wine_session.sh
source "$source_dir/tests/wine/wine_session.sh"
# shellcheck disable=SC1091
source "$build_dir/tests/wine/end_to_end_programs.sh"
# The build's bitness chooses the prefix, the manager and the sources' folder.
wine_session_bits="$twain_bits"

own_session=0
if [ -z "${WINEPREFIX:-}" ]; then
    use_wine_prefix "$build_dir/wine-prefix" "$twain_bits"
    start_wine_session || exit 1
    own_session=1
fi
