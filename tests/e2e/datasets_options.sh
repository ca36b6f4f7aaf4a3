#!/usr/bin/env bash
# DATASETS options and edge cases end to end: the settings block and reference options, the header
# checks, a bad dataset type on every line that names it, MATCH FILE NAME on a path with folders,
# dataset names that are no file names, a found form left alone with UPDATE FORMS off, the group
# switch of a group volume with a failing switch back, and a missed dataset repeated.
E2E_TAG=dsopts
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
cat > site.json <<JSON
{"users": [{"id": "novol", "group": "Design", "volume": ""}],
 "members": [{"user": "$(id -un)", "group": "Design"}]}
JSON
"$QVSITE" init --site-file site.json >/dev/null
mkdir -p in/sub.dir
printf 'one\n' > in/a.txt
printf 'two\n' > in/sub.dir/noext

# 1. Settings: NEW VERSION turns new versions on with MATCH FILE NAME; an unknown reference option
#    changes neither the text nor the code shown; -ds_type= wins over DATASET TYPE.
cat > opts.cfg <<'CFG'
CREATE DATASET = 1
UPDATE DATASET = yes
DATASET TYPE = PDF
FILE REF NAME = Text
UPDATE FILE REF NAME = NEW VERSION
UPDATE FORM REF NAME = ADD REF
UPDATE FORM REF NAME = new ref
DATASET CHECK-IN-OUT REASON = audit
CFG
cat > one.txt <<'DATA'
!|DsetName|File
Loose|in/a.txt
DATA
run_upload -i=one.txt -cfg=opts.cfg -m=DATASETS -ds_type=Text
expect_rc 0
expect_in out.txt "Unknown option for [UPDATE FORM REF NAME]"
expect_in one.log "CREATE DATASET                      =  [ON]"
expect_in one.log "UPDATE DATASET                      =  [OFF]"
expect_in one.log "CREATE NEW DATASET VERSION          =  [ON]"
expect_in one.log "FILE REF REPLACE OPTION             =  [MATCH FILE NAME]"
expect_in one.log "UPDATE FORM REF NAME                =  [ADD REF]"
expect_in one.log "DATASET CHECK-IN-OUT REASON         =  [audit]"
expect_in one.log "DATASET TYPE                        =  [Text]"
dump_has Dataset 'object_type = "Text"' || fail "-ds_type= did not win"

# 2. Header checks: no DsetName column; no DsetType column and no DATASET TYPE.
printf '!|File\nin/a.txt\n' > noname.txt
: > empty.cfg
run_upload -i=noname.txt -m=DATASETS -cfg=empty.cfg
expect_in out.txt "The input file must include a 'DsetName' field !"
printf '!|DsetName|File\nX|in/a.txt\n' > notype.txt
printf 'CREATE DATASET = ON\n' > plain.cfg
run_upload -i=notype.txt -cfg=plain.cfg -m=DATASETS
expect_in out.txt "You must supply a 'Dataset Type' in the cfg or data file!"
[ "$(count_class Dataset)" = 1 ] || fail "a header error made a dataset"

# 3. A dataset type that does not exist is reported on every line that names it, never taken for
#    a good one on the second line.
cat > badtype.txt <<'DATA'
!|DsetName|DsetType|FileRef|File
B1|Nope|Text|in/a.txt
B2|Nope|Text|in/a.txt
DATA
run_upload -i=badtype.txt -cfg=plain.cfg -m=DATASETS
[ "$(grep -c 'BAD DS TYPE' badtype.log)" = 2 ] || fail "BAD DS TYPE not on both lines"
[ "$(grep -vc '^!' badtype.rep)" = 2 ] || fail "both lines belong in the repeat file"
expect_in badtype.log "Datasets         NOT FOUND        -                    	Failed: [2]"

# 4. MATCH FILE NAME compares the base name after the last "/": REPLACE REF of a file given with
#    folders replaces the reference instead of piling up a second one. A file without extension in
#    a folder with a dot is stored with ".txt".
cat > rep.cfg <<'CFG'
CREATE DATASET = ON
UPDATE DATASET = ON
UPDATE FILE REF NAME = REPLACE REF
CFG
cat > rep.txt <<'DATA'
!|DsetName|DsetType|FileRef|File
Rep|Text|Text|in/sub.dir/noext
DATA
run_upload -i=rep.txt -cfg=rep.cfg -m=DATASETS
run_upload -i=rep.txt -cfg=rep.cfg -m=DATASETS
expect_in rep.log "REM REF"
dump Dataset | awk '$0=="  object_name = \"Rep\""{m=1} m && !d && $1=="ref_names"{print; d=1}' | grep_all -qx '  ref_names = \["Text"\]' ||
    fail "REPLACE REF piled up references"
stored=$(ls "$QV_DATA/volumes/volume1")
grep -q '^Rep_Text.*\.txt$' <<<"$stored" || fail "no .txt for a file without extension"
grep -q 'dir' <<<"$stored" && fail "the folder's dot made the extension"

# 5. Dataset names with "/", ".." and a leading dot never reach a stored path.
cat > names.txt <<'DATA'
!|DsetName|DsetType|FileRef|File
../../escape|Text|Text|in/a.txt
.hidden|Text|Text|in/a.txt
a/b\c|Text|Text|in/a.txt
DATA
run_upload -i=names.txt -cfg=plain.cfg -m=DATASETS
expect_rc 0
[ ! -e "$QV_DATA/escape_Text.txt" ] && [ ! -e "$WORK/escape_Text.txt" ] || fail "a name escaped the volume"
stored=$(ls -A "$QV_DATA/volumes/volume1")
grep -q '^\.' <<<"$stored" && fail "a hidden stored file"
[ "$(find "$QV_DATA/volumes" -type f | wc -l)" = "$(count_class OrdaFile)" ] || fail "stored files and file objects differ"

# 6. A found form reference with UPDATE FORMS off is left alone, attribute columns or not.
cat > form.cfg <<'CFG'
CREATE DATASET = ON
UPDATE DATASET = ON
UPDATE FORM REF NAME = REPLACE REF
FORM TYPE = GenericForm
CFG
cat > form.txt <<'DATA'
!|DsetName|DsetType|FormRef|FormName|F:text_value
WithForm|Text|Text|Sheet|first
DATA
run_upload -i=form.txt -cfg=form.cfg -m=DATASETS
dump_has GenericForm 'text_value = "first"' || fail "form reference not filled"
sed -i 's/first/second/' form.txt
printf 'UPDATE FORMS = OFF\n' >> form.cfg
run_upload -i=form.txt -cfg=form.cfg -m=DATASETS
expect_in form.log "REF FOUND"
expect_not_in form.log "FORM UPDATED"
dump_has GenericForm 'text_value = "first"' || fail "UPDATE FORMS off changed the form"

# 7. Group volume: an owner without a volume of its own imports into the owning group's volume under
#    that group; a failed switch back to the login group ends the run.
cat > grp.cfg <<'CFG'
CREATE DATASET = ON
DATASET TYPE = Text
FILE REF NAME = Text
CFG
cat > grp.txt <<'DATA'
!|DsetName|DsetOwner|DsetGroup|File
G1|novol|Design|in/a.txt
G2|novol|Design|in/a.txt
DATA
run_upload -i=grp.txt -cfg=grp.cfg -m=DATASETS
expect_rc 0
expect_in grp.log "SET GRP = Design, SET VOL (BY GRP) = volume1"
printf '!|DsetName|DsetOwner|DsetGroup|File\nG3|novol|Design|in/a.txt\nG4|novol|Design|in/a.txt\n' > grp2.txt
QV_FAULT_INJECT="ORG_change_group=920013@2" run_upload -i=grp2.txt -cfg=grp.cfg -m=DATASETS
expect_in out.txt "Could not change back to the login group [dba] - exiting"
expect_in grp2.log "Could not change back to the login group [dba]!"
dump_has Dataset 'object_name = "G4"' && fail "the run went on after a failed switch back"
# A switch to the owning group that fails: the import goes on in the login group and the line,
# whose warning says so, stays out of the repeat file (a rerun would import the file again).
printf '!|DsetName|DsetOwner|DsetGroup|File\nG5|novol|Design|in/a.txt\n' > grp3.txt
QV_FAULT_INJECT="ORG_change_group=920013@1" run_upload -i=grp3.txt -cfg=grp.cfg -m=DATASETS
expect_rc 0
expect_in grp3.log "WARNING: Could not change group to [Design] for the login user ["
expect_in grp3.log "A repeat line has not been written for this WARNING."
dump Dataset > datasets.txt
expect_in datasets.txt 'object_name = "G5"'
if [ -f grp3.rep ] && grep -q '^G5|' grp3.rep; then fail "the group-switch warning put the line in the repeat file"; fi
# 8. DsetName.TAG: the dataset is named by its uid; the same uid twice is the same dataset, a uid of
#    nothing is a row error and goes to the repeat file.
uid=$(dump Dataset | awk '/^Dataset /{u=$2} $0=="  object_name = \"Loose\"" && !d {print u; d=1}')
cat > tag.cfg <<'CFG'
UPDATE DATASET = ON
DATASET TYPE = Text
UPDATE FILE REF NAME = ADD REF
CFG
printf '!|DsetName.TAG|DsetDesc|FileRef|File\n%s|by uid|Text|in/a.txt\n%s|by uid|Attachment|in/a.txt\n%s|x|Text|in/a.txt\n' \
    "$uid" "$uid" "AAAAAAAAAAAAAA" > tag.txt
run_upload -i=tag.txt -cfg=tag.cfg -m=DATASETS
expect_in tag.log "SAME DATASET"
expect_in tag.log "DATASET TAG NOT FOUND"
[ "$(grep -vc '^!' tag.rep)" = 1 ] || fail "only the unknown uid belongs in the repeat file"
dump_has --uid "$uid" 'object_desc = "by uid"' || fail "the dataset named by uid was not updated"
dump_has --uid "$uid" 'ref_names = ["Text", "Text", "Attachment"]' || fail "uid lines did not add their files"
# 9. NEW REF on a found dataset: a form reference it already has is kept and the row says so; one it
#    lacks is made and added.
cat > newref.cfg <<'CFG'
CREATE DATASET = ON
UPDATE DATASET = ON
UPDATE FORM REF NAME = NEW REF
FORM TYPE = GenericForm
CFG
printf '!|DsetName|DsetType|FormRef|FormName\nNR1|Text|Text|Sheet1\nNR2|Text||\n' > newref.txt
run_upload -i=newref.txt -cfg=newref.cfg -m=DATASETS
printf '!|DsetName|DsetType|FormRef|FormName\nNR1|Text|Text|Sheet1\nNR2|Text|Text|Sheet2\n' > newref2.txt
run_upload -i=newref2.txt -cfg=newref.cfg -m=DATASETS
expect_rc 0
grep -E '^ +\[0002\] +Text +REF ALREADY EXISTS' newref2.log >/dev/null || fail "kept form reference row: $(cat newref2.log)"
expect_in newref2.log "FORM CREATED,ADD REF"
[ "$(dump_lines GenericForm 'object_name = "Sheet1"')" = 1 ] || fail "NEW REF made the kept form again"
# A dataset missed (CREATE DATASET off) on two lines in a row: the second, the "SAME DATASET" of the
# first, is counted missed as the first is, in one run as in batches of one line (whose first batch
# takes both lines of the dataset).
printf '!|DsetName|DsetType\nNF1|Text\nNF1|Text\n' > missed.txt
printf 'UPDATE DATASET = ON\n' > missed.cfg
run_upload -i=missed.txt -cfg=missed.cfg -m=DATASETS
expect_rc 0
expect_in missed.log "SAME DATASET"
expect_in missed.log "$(printf 'Datasets         NOT FOUND        -                    \tFailed: [2]')"
batches -i=missed.txt -cfg=missed.cfg -m=DATASETS -batch_size=1
[ "$(cat missed_1_*.log | grep -cF "$(printf 'Datasets         NOT FOUND        -                    \tFailed: [2]')")" = 1 ] ||
    fail "the batches' missed datasets: $(cat missed_1_*.log)"
echo "dataset options e2e passed"
