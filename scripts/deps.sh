# Installs the Debian packages the build needs, quietly, only when something is missing.
# Sourced by scripts/run and scripts/test.
kvilon_install_deps() {
    local needed=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libxlsxwriter-dev zlib1g-dev libgtest-dev libgmock-dev
                  libbenchmark-dev clang libclang-rt-14-dev
                  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev xvfb xauth
                  fonts-dejavu-core fonts-liberation2 poppler-utils "$@")
    local missing=()
    local p
    for p in "${needed[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq >/dev/null || true
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
