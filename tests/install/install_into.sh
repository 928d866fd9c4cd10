# install_into.sh: sourced by the install checks. install_into BUILD PREFIX
# installs the build's program and its desktop files, stripped, under PREFIX.
# It installs CMake's default component, which holds every install rule of
# the project, so that the manifest it writes is install_manifest_Unspecified.txt
# and the user's build/install_manifest.txt (what `make uninstall` removes)
# stays as `make install` left it.
install_into() {
  cmake --install "$1" --prefix "$2" --strip --component Unspecified >/dev/null
}

fail() { echo "FAIL: $*" >&2; exit 1; }
