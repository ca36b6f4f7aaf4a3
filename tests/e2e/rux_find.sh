#!/usr/bin/env bash
# Persistent-object mode, .FIND columns and the early ends of a line's searches and value setting:
# a labelled .FIND whose class value names no class fails its search (the run goes on to the next
# line); a .FIND that names more than one object ends the setting of the line's columns there, while
# a .FIND that names nothing leaves the later columns set; traced runs say why each step ended.
set -euo pipefail
E2E_TAG=rux_find
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/rux_site.json"
cp "$EX/rux.cfg" "$EX/rux.txt" .
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg # the makers MK-1 and MK-2, the gauges G-100 and G-101
expect_rc 0
traced() { DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/$1" run_upload -m=RUX "${@:2}"; }
row() { grep -F "$2" "$1" | grep '^(' || true; }

# 1. A labelled .FIND (.FIND=MK, the class in the column's value, the attributes in the MK:
#    columns) whose class names no class: the message names the class on a line of its own, the
#    search fails at its clause with the stored error (again on the next line of that class, which
#    looks nothing up anew), and the line after them (a real class) still runs.
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:maker.FIND=MK|MK:maker_id\nG-302|5|NoSuchClass|MK-1\nG-304|7|NoSuchClass|MK-2\nG-303|6|SiteMaker|MK-1\n' > label.txt
run_upload -m=RUX -i=label.txt -cfg=rux.cfg
expect_rc 0
for f in out.txt label.log; do
    grep -qx "\*\* ERROR: Invalid class 'NoSuchClass'!" "$f" || { cat "$f"; fail "no message line for the unknown class in $f"; }
done
expect_in label.log "Failed to add value 'maker_id' = 'MK-1' to .FIND field query for class 'NoSuchClass'"
expect_in label.log "Failed to add value 'maker_id' = 'MK-2' to .FIND field query for class 'NoSuchClass'"
row label.log G-303 | grep_all -q 'ATTACHED, CREATED ' || fail "the line after the unknown class did not run"
[ "$(attr_of SiteGauge G-303 maker gauge_id)" = "$(attr_of SiteGauge G-100 maker gauge_id)" ] || fail "G-303 lacks its maker MK-1"
[ -z "$(attr_of SiteGauge G-302 maker gauge_id)" ] || fail "the failed line of the unknown class kept G-302"
expect_rep label.rep <(grep -v G-303 label.txt)

# 2. A .FIND value naming two makers (MK-*) is a failed lookup: the columns after it are not set,
#    on a new gauge (its line fails, and it is not kept) and on a found one (update failed); a .FIND
#    naming no maker (MK-9) is a row error after which the later columns are still set, and go with
#    the failed line.
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:maker.FIND=SiteMaker,maker_id|SiteGauge:range_max\nG-400|MK-*|7\nG-100|MK-*|8\nG-401|MK-9|9\n' > multi.txt
traced multi.trc -i=multi.txt -cfg=rux.cfg
expect_rc 0
expect_in multi.log "Found more than 1 object for 'maker' field [2] with value 'MK-*'!"
expect_in multi.log "Error finding object when setting object tag!"
expect_not_in multi.log "Invalid object tag"
row multi.log G-400 | grep_all -q 'CREATE FAILED' || fail "G-400's creation did not fail"
row multi.log G-100 | grep_all -q 'FOUND, UPDATE FAILED' || fail "G-100's update did not fail"
[ -z "$(attr_of SiteGauge G-400 range_max gauge_id)" ] || fail "the failed line kept G-400"
[ "$(attr_of SiteGauge G-100 range_max gauge_id)" = 250 ] || fail "a column after the failed .FIND was set on G-100"
[ -z "$(attr_of SiteGauge G-401 range_max gauge_id)" ] || fail "the failed line kept G-401"
grep -F "range_max" multi.trc | grep_all -qF "'9'" || fail "a .FIND naming nothing stopped the later columns"
[ "$(grep -vc '^!' multi.rep)" = 3 ] || { cat multi.rep; fail "the three lines belong in the repeat file"; }
[ "$(grep -c 'LEAVE Function "NUV_UPL_RUX_set_details( NUV_UPL_OBJ_find_object_for_field failed )()"' multi.trc)" = 2 ] ||
    fail "each failed .FIND lookup ends the value setting in the trace"

# 3. Traced early ends of the searches: a class without key columns, a uid that names no object,
#    several objects under UPDATE MULTI RUX OBJECTS OPTION = NONE; the lists of the class and a
#    single found object are written as such.
while IFS=';' read -r name header value option leave; do
    printf '!|%s\n%s\n' "$header" "$value" > "$name.txt"
    cp rux.cfg "$name.cfg"
    [ -z "$option" ] || echo "$option" >> "$name.cfg"
    traced "$name.trc" -i="$name.txt" -cfg="$name.cfg"
    expect_rc 0
    IFS='+' read -ra leaves <<< "$leave"
    for l in "${leaves[@]}"; do
        expect_in "$name.trc" "LEAVE Function \"$l()\""
    done
done <<'CASES'
nokey;SiteGauge:range_max;5;;NUV_UPL_RUX_get_object_from_tag(no key fields)+NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_get_object_from_tag failed)
pid;SiteGauge:pid.KEY|SiteGauge:range_max;nouid|5;;NUV_UPL_RUX_get_object_from_tag (Error getting object from PID+NUV_UPL_RUX_get_rux_objects(NUV_UPL_RUX_get_object_from_tag failed)
many;SiteGauge:gauge_id.KEY|SiteGauge:range_max;G-10*|5;UPDATE MULTI RUX OBJECTS OPTION = NONE;NUV_UPL_RUX_get_rux_objects( Too many objects to update )
CASES
expect_in nokey.log "No .KEY fields defined for class 'SiteGauge'!"
expect_in pid.log "ERROR GETTING OBJECT FROM PID"
expect_in many.log "TOO MANY OBJECTS [2].  Check option 'UPDATE MULTI RUX OBJECTS OPTION'."
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:range_max\nG-101|601\n' > one.txt
traced one.trc -i=one.txt -cfg=rux.cfg
row one.log G-101 | grep_all -qE 'FOUND, UPDATED +- Found \[1\] object$' || fail "one found object is not noted as such"
grep -qx ' *Key List\.\.\.' one.trc || fail "no key list in the trace"
grep -qx ' *  Field \[1\] = \[SiteGauge\]\[gauge_id\] at pos \[1\]' one.trc || fail "no key field in the trace"
grep -qx ' *  Attr  \[1\] = \[range_max\]\[[0-9]*\] at pos \[2\]' one.trc || fail "no standard attribute in the trace"
echo "rux_find: ok"
