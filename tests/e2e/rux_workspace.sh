#!/usr/bin/env bash
# Persistent-object mode on workspace objects and the columns beyond plain attributes: business
# objects made through their create input (BOType), new objects filed into the line's folders,
# system columns (owner) and .PROP columns, a nested object kept (existing reference) or replaced
# (.REPLACE), and general object columns that work on the object a uid names for that line only.
# Each run is checked against the site; reruns create nothing twice.
set -euo pipefail
E2E_TAG=rux_workspace
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init --site-file "$NUV_SOURCE_DIR/examples/rux_site.json" >/dev/null
"$QVSITE" user add kim --group dba >/dev/null
manuals() { dump SiteManual; }

# 1. Business objects through their create input: made once, updated on the rerun.
printf 'CREATE RUX OBJECTS = SiteManual\n' > bo.cfg
printf '!|SiteManual:BOType|SiteManual:manual_code.KEY|SiteManual:object_name.MAND|SiteManual:pages\nSiteManual|M-1|Manual one|12\nSiteManual|M-2|Manual two|20\n' > bo.txt
run_upload -m=RUX -i=bo.txt -cfg=bo.cfg
expect_rc 0
expect_in out.txt "Found Business Object Type field for 'SiteManual' object creation!"
expect_in bo.log "RuxObjs          CREATED          - Successfully: [2]"
manuals > d1.txt
expect_in d1.txt 'object_name = "Manual two"'
expect_in d1.txt 'pages = 12'
sed -i 's/|12$/|13/' bo.txt
run_upload -m=RUX -i=bo.txt -cfg=bo.cfg
expect_rc 0
expect_in bo.log "RuxObjs          UPDATED          - Successfully: [2]"
[ "$(count_class SiteManual)" = 2 ] || fail "the rerun made business objects again"
manuals | grep_all -q 'pages = 13' || fail "the rerun did not update the found object"

# 2. A new workspace object is filed into the folders of the line; system and .PROP columns are
#    set after the save; a bad owner is a row error that reaches the repeat file.
printf 'CREATE RUX OBJECTS = SiteManual\nTOP FOLDER = Imports\nSET BYPASS = ON\n' > ws.cfg
cat > ws.txt <<'DATA'
!|SiteManual:manual_code.KEY|SiteManual:object_name|SiteManual:owning_user|SiteManual:object_desc.PROP|FolderPath
M-3|Manual three|kim|Third manual|Plant/Bay
M-1||kim|First manual|
M-4|Manual four|nobody||
DATA
run_upload -m=RUX -i=ws.txt -cfg=ws.cfg
expect_in ws.log "-> Bay, Attached"
dump Folder > folders.txt
expect_in folders.txt 'SiteManual "Manual three"'
manuals > d2.txt
grep -A30 '"Manual three"' d2.txt | grep_all -q 'owning_user = .*User "kim"' || fail "owner of the new object not set"
grep -A30 '"Manual three"' d2.txt | grep_all -q 'object_desc = "Third manual"' || fail ".PROP column not set on create"
grep -B3 -A30 '"Manual one"' d2.txt | grep_all -q 'object_desc = "First manual"' || fail ".PROP column not set on update"
[ "$(grep -vc '^!' ws.rep)" = 1 ] && expect_in ws.rep "M-4" || { cat ws.rep; fail "only the bad owner belongs in the repeat file"; }
run_upload -m=RUX -i=ws.txt -cfg=ws.cfg
[ "$(dump_lines SiteManual '"Manual three"')" = 1 ] || fail "the rerun made the filed object again"

# 3. General object columns: a line naming an object by uid works on it under the class "*";
#    the next line, naming none, works on the main class again.
uid=$(manuals | awk '!d && /^SiteManual /{print $2; d=1}')
printf '!|SiteManual:manual_code.KEY|SiteManual:pages|Object|*:pages\n||%s|55\nM-9|9||\n' "$uid" > gen.txt
run_upload -m=RUX -i=gen.txt -cfg=bo.cfg
expect_rc 0
[ ! -f gen.rep ] || { cat gen.rep; fail "general object lines failed"; }
dump_has --uid "$uid" 'pages = 55' || fail "the object named by uid was not updated"
manuals | grep_all -q '"M-9"' || fail "the line after a general object line did not make its object"
# A header of general object columns alone works without a word of error on the screen.
printf '!|Object|*:object_desc\n%s|Named by uid\n' "$uid" > genonly.txt
run_upload -m=RUX -i=genonly.txt -cfg=bo.cfg
expect_rc 0
expect_in out.txt "Finished Successfully"
expect_not_in out.txt "ERROR"
expect_not_in err.txt "ERROR"
dump_has --uid "$uid" 'object_desc = "Named by uid"' || fail "general object columns alone did not update the object"

# 4. A nested object of an existing object: its current reference is kept and updated; with
#    .REPLACE a new one is found or made and referenced instead.
cp "$NUV_SOURCE_DIR/examples/rux.cfg" "$NUV_SOURCE_DIR/examples/rux.txt" .
run_upload -m=RUX -i=rux.txt -cfg=rux.cfg
expect_rc 0
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:housing.CLASS|SiteHousing:housing_code.KEY|SiteHousing:material\nG-100|SiteHousing|H-1|copper\n' > keep.txt
run_upload -m=RUX -i=keep.txt -cfg=rux.cfg
expect_in keep.log "EXISTING, UPDATED"
dump_has SiteHousing 'material = "copper"' || fail "the existing nested object was not updated"
sed 's/CLASS|/CLASS.REPLACE|/; s/H-1|copper/H-7|tin/' keep.txt > repl.txt
run_upload -m=RUX -i=repl.txt -cfg=rux.cfg
expect_in repl.log "REPLACE, CREATED, ATTACHED"
dump SiteGauge | grep -A9 '"G-100"' | grep_all -q 'housing = .*SiteHousing "H-7"' || fail ".REPLACE did not replace the reference"

# 5. A nested class with a BOType column of its own is made through its create input too, on every
#    line that opens it; the rerun updates it.
printf '!|SiteGauge:gauge_id.KEY|SiteGauge:housing.CLASS|SiteHousing:BOType|SiteHousing:housing_code.KEY|SiteHousing:material\nG-500|SiteHousing|SiteHousing|H-50|gold\nG-501|SiteHousing|SiteHousing|H-51|lead\n' > nbo.txt
run_upload -m=RUX -i=nbo.txt -cfg=rux.cfg
expect_rc 0
[ ! -f nbo.rep ] || { cat nbo.rep; fail "nested business objects failed"; }
dump SiteGauge | grep -A9 '"G-501"' | grep_all -q 'housing = .*SiteHousing "H-51"' || fail "nested business object not referenced"
sed -i 's/gold/iron/' nbo.txt
run_upload -m=RUX -i=nbo.txt -cfg=rux.cfg
expect_in nbo.log "EXISTING, UPDATED"
dump SiteHousing | grep -A2 '"H-50"' | grep_all -q 'material = "iron"' || fail "nested business object not updated"
[ "$(count_class SiteHousing)" = 5 ] || fail "nested business objects made twice ($(count_class SiteHousing))"
echo "rux_workspace: ok"
