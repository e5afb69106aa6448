# The start the scripts here share; each sources it first. It stops the script at the first
# failing command, sets root to the work tree and makes it the current folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# Runs a command on a virtual X display (Xvfb, 1280 x 1024 at 24 bits) with Mesa's software
# OpenGL (llvmpipe), where the editor's tests and pictures are drawn.
onVirtualDisplay() {
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
}
