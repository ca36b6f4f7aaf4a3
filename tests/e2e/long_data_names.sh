#!/usr/bin/env bash
# A data file with a long name runs: the new item ids log and the logout flag, named after it in
# buffers of 251 characters, lose the end of the data file's own name when their endings leave no
# room, as batch names do. Only where that cut would reach into the folder part (and so name a file
# in another folder) is there no name: the logout then goes on without a flag file, and the new item
# ids log is refused when AUTO GENERATE ITEM ID opens it, never before.
source "$(dirname "$0")/e2e_common.bash"
make_site

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nAUTO GENERATE ITEM ID = ON\n' > auto.cfg
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > plain.cfg
n() { printf "%${2}s" '' | tr ' ' "$1"; }
long_folder=$(n f 245)
mkdir -p ab "$long_folder"

# label | data file's base (folders included, extension cut) | the new ids log's and the flag's names
# (empty: none can be made in the data file's folder)
while IFS='|' read -r label base new_ids flag; do
    base=$(eval "printf '%s' \"$base\"")
    new_ids=$(eval "printf '%s' \"$new_ids\"")
    flag=$(eval "printf '%s' \"$flag\"")
    [ -n "$new_ids" ] && [ "${#new_ids}" -gt 251 ] && fail "$label: the expected name is too long"
    for args in defaults outputs auto; do
        case=$label/$args
        rm -rf NDU_BATCH_STOP.TXT ./*.LOGOUT ./*_new_ids.log ab/* "${long_folder:?}"/* trace.txt
        id=L$RANDOM$RANDOM
        if [ "$args" = auto ]; then
            printf '!~ItemID~RevID~ItemType~Name\n~A~Item~%s\n' "$id" > "$base.txt"
            set -- -cfg=auto.cfg
        else
            printf '!~ItemID~RevID~ItemType~Name\n%s~A~Item~plain\n' "$id" > "$base.txt"
            set -- -cfg=plain.cfg
        fi
        [ "$args" = outputs ] && set -- "$@" -o=run.log -r=run.rep
        DEBUG_FILE_NAME=trace.txt run_upload -i="$base.txt" -debug=MAX "$@"
        if [ "$args" = auto ] && [ -z "$new_ids" ]; then
            # the new item ids log is needed and has no name in the data file's folder
            [ "$RC" -eq 1 ] || { cat out.txt; fail "$case: exit code $RC"; }
            expect_in out.txt "** ERROR: File name '${base}_new_ids.log' is longer than 251 characters - exiting **"
            dump_has Item "\"$id\"" && fail "$case: the line ran without its new item ids log"
        else
            [ "$RC" -eq 0 ] || { cat out.txt; fail "$case: exit code $RC"; }
            expect_in out.txt "Logged out."
            if [ "$args" = auto ]; then
                [ -f "$new_ids" ] || fail "$case: no new item ids log '$new_ids'"
                given=$(attr_of Item "$id" item_id)
                [ -n "$given" ] || fail "$case: the line did not run"
                expect_in "$new_ids" "${given//\"/}"
            else
                dump_has Item "\"$id\"" || fail "$case: the line did not run"
            fi
            if [ -n "$flag" ]; then
                expect_in trace.txt "Removing logging flag file [$flag]"
                expect_not_in out.txt "Could not open LOGOUT flag file"
            else
                expect_in out.txt "** ERROR: Could not open LOGOUT flag file '$base.LOGOUT' for writing! **"
                expect_not_in trace.txt "Removing logging flag file"
            fi
        fi
        # nothing was named outside the data file's own folder, nor left behind
        left=$(find . -path ./site -prune -o \( -name '*_new_ids.log' -o -name '*LOGOUT*' \) -print)
        [ -z "$left" ] || [ "$left" = "./$new_ids" ] || fail "$case: files left: $left"
    done
done <<'CASES'
239 characters|$(n a 239)|$(n a 239)_new_ids.log|$(n a 239).LOGOUT
240 characters|$(n b 240)|$(n b 239)_new_ids.log|$(n b 240).LOGOUT
245 characters|$(n c 245)|$(n c 239)_new_ids.log|$(n c 244).LOGOUT
251 characters|$(n d 251)|$(n d 239)_new_ids.log|$(n d 244).LOGOUT
251 characters in a folder|ab/$(n e 248)|ab/$(n e 236)_new_ids.log|ab/$(n e 241).LOGOUT
a cut into the folder|$long_folder/x||
CASES
echo "long_data_names: ok"
