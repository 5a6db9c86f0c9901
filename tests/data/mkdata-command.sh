#!/usr/bin/env bash
# The command line of quillet-mkdata: check, app, and datastore with the password on standard
# input; a second datastore in the same folder is refused and changes nothing.
set -euo pipefail
tool="$1"
data="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$tool" check --data "$data" | grep -q "consistent"
"$tool" app --data "$data" --out "$work/app"
for f in KESHDICT.MDB FILES.MDB EXPORT.MDB ICD9.MDB dictionary.xml WHATSNEW.TXT CMG.MDB; do
  test -s "$work/app/$f"
done
test -z "$(ls "$work/app" | grep '\.part$' || true)"

printf 'Secret1\n' | "$tool" datastore --data "$data" --folder "$work/store" --admin demo --password-stdin | grep -q "DEMO"
for f in KESH.MDB KESHTRACK.MDB KESHARCH.MDB; do
  test -s "$work/store/$f"
done
before=$(stat -c %Y "$work/store/KESH.MDB")
if printf 'Other1\n' | "$tool" datastore --data "$data" --folder "$work/store" --admin other --password-stdin 2>/dev/null; then
  echo "a second data store was created over the first" >&2
  exit 1
fi
test "$before" = "$(stat -c %Y "$work/store/KESH.MDB")"

if "$tool" unknown 2>/dev/null; then
  echo "an unknown command was accepted" >&2
  exit 1
fi
echo "mkdata command: 1 passed, 0 failed"
