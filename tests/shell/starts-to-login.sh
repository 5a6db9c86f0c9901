#!/usr/bin/env bash
# The program as a user starts it: on a display, with a data store and no sound device, it reaches
# its login window having written nothing to standard error, and a termination request ends it
# cleanly. Arguments: the application folder, the data sources, a scratch folder.
set -euo pipefail
app="$1"
data="$2"
scratch="$3"

work=$(mktemp -d "$scratch/starts-to-login.XXXXXX")
trap 'rm -rf "$work"' EXIT
# The program takes the folder it runs from as its application folder: link the programs and copy
# the database files, which it opens for writing.
mkdir "$work/app" "$work/settings" "$work/runtime"
chmod 0700 "$work/runtime"
# A database's log and shared-memory files belong to that file and to the processes that have it
# open: a link to them would join this program's copy to the build's own databases.
for file in "$app"/*; do
  case "$file" in
    *-wal | *-shm | *-journal) ;;
    *.MDB | *.mdb | *.xml | *.TXT) cp "$file" "$work/app/" ;;
    *) ln "$file" "$work/app/" 2>/dev/null || cp "$file" "$work/app/" ;;
  esac
done
rm -f "$work/app/KESH.MDB" "$work/app/KESHTRACK.MDB" "$work/app/KESHARCH.MDB"
printf 'Secret1\n' | "$work/app/quillet-mkdata" datastore --data "$data" --folder "$work/app" \
  --admin demo --password-stdin >/dev/null

export QUILLET_WINDIR="$work/settings" XDG_RUNTIME_DIR="$work/runtime"
unset QT_QPA_PLATFORM
# Under the sanitizers a clean run writes nothing either: no list of the outside libraries' leaks.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
cat >"$work/session.sh" <<'INNER'
#!/usr/bin/env bash
set -euo pipefail
work="$1"
"$work/app/kesh32" 2>"$work/stderr" &
program=$!
shown=""
for _ in $(seq 1 600); do
  if xdotool search --name '^QUILLET Login$' >/dev/null 2>&1; then shown=yes; break; fi
  if ! kill -0 "$program" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "$shown" ]; then
  echo "the login window did not show" >&2
  kill -KILL "$program" 2>/dev/null || true
  cat "$work/stderr" >&2
  exit 1
fi
kill -TERM "$program"
status=0
wait "$program" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the program ended with $status after a termination request" >&2
  cat "$work/stderr" >&2
  exit 1
fi
if [ -s "$work/stderr" ]; then
  echo "the program wrote to standard error:" >&2
  cat "$work/stderr" >&2
  exit 1
fi
INNER
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/session.sh" "$work"
