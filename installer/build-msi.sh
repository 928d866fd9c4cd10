#!/usr/bin/env bash
# Builds the Windows installer of Рублемер, an MSI, from installer/rublemer.wxs:
#   installer/build-msi.sh OUTPUT.msi VERSION PRODUCT_CODE PROGRAM.exe ICON.ico
# VERSION is major.minor[.build]; PRODUCT_CODE a GUID of that version (the
# build derives it from the version, see installer/CMakeLists.txt).
#
# wixl writes the tables; msibuild (msitools) then gives the database the code
# page 1251 and sets the texts that are not ASCII, which wixl 0.101 cannot
# write (it sets no database code page and leaves such strings empty), and the
# uninstall entry's install location.
set -euo pipefail

if [[ $# -ne 5 ]]; then
  echo "usage: $0 OUTPUT.msi VERSION PRODUCT_CODE PROGRAM.exe ICON.ico" >&2
  exit 2
fi
output=$1 version=$2 product_code=$3 program=$4 icon=$5
here=$(cd "$(dirname "$0")" && pwd)
for file in "$program" "$icon"; do
  [[ -r $file ]] || { echo "$0: cannot read $file" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/rublemer-msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
# wixl takes its sources by relative names only.
cp "$program" "$work/rublemer.exe"
cp "$icon" "$work/rublemer.ico"
(cd "$work" && wixl --arch x64 \
  -D Version="$version" -D ProductCode="$product_code" \
  -D Program=rublemer.exe -D Icon=rublemer.ico \
  -o out.msi "$here/rublemer.wxs")

# The database's code page, before any text that needs it: Windows Installer
# reads every string of the tables in it, whatever the system's own.
printf '\r\n\r\n1251\t_ForceCodepage\r\n' >"$work/_ForceCodepage.idt"
msibuild "$work/out.msi" -i "$work/_ForceCodepage.idt"

# The texts in Russian; a name of a file or folder is "short|long".
queries=(
  "UPDATE \`Property\` SET \`Value\` = 'Рублемер' WHERE \`Property\` = 'ProductName'"
  "UPDATE \`Property\` SET \`Value\` = 'Рублемер developers' WHERE \`Property\` = 'Manufacturer'"
  "UPDATE \`Directory\` SET \`DefaultDir\` = 'Rublemer|Рублемер' WHERE \`Directory\` = 'INSTALLDIR'"
  "UPDATE \`Shortcut\` SET \`Name\` = 'Rublemer|Рублемер', \`Description\` = 'Пересчет долларов США в рубли' WHERE \`Shortcut\` = 'StartMenuShortcut'"
  "UPDATE \`Feature\` SET \`Title\` = 'Рублемер' WHERE \`Feature\` = 'Rublemer'"
  "UPDATE \`LaunchCondition\` SET \`Description\` = 'Уже установлена более новая версия Рублемера.' WHERE \`Condition\` = 'NOT WIX_DOWNGRADE_DETECTED'"
  # The uninstall entry names the program's folder (wixl has no SetProperty):
  # a custom action of type 51 sets a property once the folders are known.
  "INSERT INTO \`CustomAction\` (\`Action\`, \`Type\`, \`Source\`, \`Target\`) VALUES ('SetInstallLocation', 51, 'ARPINSTALLLOCATION', '[INSTALLDIR]')"
  "INSERT INTO \`InstallExecuteSequence\` (\`Action\`, \`Sequence\`) VALUES ('SetInstallLocation', 1001)"
)
args=()
for query in "${queries[@]}"; do args+=(-q "$query"); done
msibuild "$work/out.msi" "${args[@]}"

# The summary's template: the package is for x64 and in Russian (wixl writes
# the language 1033 whatever the package says). The package code, which
# must differ between any two different packages, is derived from what the
# package is made of, so that the same inputs give the same code.
package_code=$(cat "$here/rublemer.wxs" "$work/rublemer.exe" "$work/rublemer.ico" \
  <(printf '%s %s' "$version" "$product_code") | sha256sum | tr a-f A-F |
  sed -E 's/^(.{8})(.{4})(.{4})(.{4})(.{12}).*/{\1-\2-\3-\4-\5}/')
msibuild "$work/out.msi" -s "Рублемер" "Рублемер developers" "x64;1049" "$package_code"

mv "$work/out.msi" "$output"
