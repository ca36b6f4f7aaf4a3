#!/usr/bin/env bash
# A site file that is no site definition (a device, a FIFO, a file nested without end or holding a
# million values, a number out of range, values of the wrong kind, a key twice in one object, a NUL
# in a name) is refused with a message naming it, exit 1, at once, and leaves no site behind. A
# message shows the start of an overlong name only, and the whole of a name with a NUL.
source "$(dirname "$0")/e2e_common.bash"

python3 -c "print('{\"users\":' + '[' * 100000 + ']' * 100000 + '}')" > deep.json
printf '{"users": [{"id": "u1", "group": "Engineering"}], "x": 1e400}\n' > overflow.json
printf '{"users": [{"id": 5}]}\n' > wrongkind.json
printf '{"users": 5}\n' > notalist.json
printf '{"users": [\n' > truncated.json
# a million empty objects: within the byte limit, refused before any of them is parsed
python3 -c "print('{\"x\": [' + '{},' * 1000000 + '{}]}')" > many.json
printf '{"users": [{"id": "u1", "group": "Engineering"}],\n "users": []}\n' > dupkey.json
printf '{"site": {"name": "a", "name": "b"}}\n' > dupnested.json
python3 -c "print('{\"classes\": [{\"name\": \"' + 'N' * 1000000 + '\", \"parent\": \"Item\"}]}')" > longclass.json
printf '{"classes": [{"name": "Wid\\u0000get", "parent": "Item"}]}\n' > nulclass.json
printf '{"groups": [{"name": "Sh\\u0000op"}]}\n' > nulgroup.json
printf '{"preferences": {"NUV\\u0000X": "1"}}\n' > nulpref.json
mkfifo fifo.json

# file | what the message says after "qvsite: FILE"
cases=(
    "/dev/zero|: not a regular file"
    "fifo.json|: not a regular file"
    "deep.json|:1: nested deeper than"
    "overflow.json|: not a usable JSON value"
    "wrongkind.json|: not a usable site definition"
    "notalist.json|: key 'users': must be an array"
    "truncated.json|:2: not valid JSON"
    "many.json|:1: more than 500000 values"
    "dupkey.json|: the key 'users' appears twice in one object"
    "dupnested.json|: the key 'name' appears twice in one object"
    "longclass.json|: classes[0] ($(printf 'N%.0s' {1..64})...): class names have 1 to 128 characters"
    "nulclass.json|: the text 'Wid\\x00get' holds a NUL character"
    "nulgroup.json|: the text 'Sh\\x00op' holds a NUL character"
    "nulpref.json|: the key 'NUV\\x00X' holds a NUL character"
)
for c in "${cases[@]}"; do
    file=${c%%|*} said=${c#*|}
    export QV_DATA="$WORK/site_$(basename "$file" .json)"
    set +e
    timeout 30 "$QVSITE" init --site-file "$file" >out.txt 2>err.txt
    RC=$?
    set -e
    [ "$RC" -eq 1 ] || { cat err.txt >&2; fail "$file: exit $RC, expected 1"; }
    expect_in err.txt "qvsite: $file$said"
    [ ! -e "$QV_DATA" ] || { ls -la "$QV_DATA" >&2; fail "$file: a site folder was left behind"; }
done

# Into a folder that already exists: only what the creation made is taken away again.
export QV_DATA="$WORK/existing"
mkdir "$QV_DATA" && touch "$QV_DATA/keep.txt"
set +e
"$QVSITE" init --site-file wrongkind.json >out.txt 2>err.txt
RC=$?
set -e
[ "$RC" -eq 1 ] || fail "existing folder: exit $RC"
[ "$(ls -A "$QV_DATA")" = keep.txt ] || { ls -la "$QV_DATA" >&2; fail "the refused creation left files"; }
echo PASS
