#!/usr/bin/env bash
# Installs the build into a fresh prefix and starts the installed game from
# there: the files a desktop expects are in place and the program finds its
# assets in <prefix>/share/streetline, not in the source tree.
#   tests/e2e/install_check.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
cmake --install "$build" --prefix "$root/usr" >/dev/null
for f in bin/streetline share/streetline/assets/scenes/Garage_new.json \
         share/applications/streetline.desktop share/icons/hicolor/256x256/apps/streetline.png \
         share/icons/hicolor/16x16/apps/streetline.png share/man/man6/streetline.6.gz; do
  [ -e "$root/usr/$f" ] || { echo "not installed: $f"; exit 1; }
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/streetline.desktop"
fi
zcat "$root/usr/share/man/man6/streetline.6.gz" | grep -q -- '\\-\\-headless' || { echo "man page lacks the options"; exit 1; }
version=$(env -u STREETLINE_ASSETS "$root/usr/bin/streetline" --version)
case "$version" in
  *"(assets: $root/usr/share/streetline/assets)") ;;
  *) echo "installed game uses other assets: $version"; exit 1 ;;
esac
env -u STREETLINE_ASSETS "$root/usr/bin/streetline" --headless --frames 30 --profile "$root/profile.db"
echo "installed and started from $root/usr"
