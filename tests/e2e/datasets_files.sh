#!/usr/bin/env bash
# DATASETS end to end: the example (datasets attached, stored files byte-equal to their sources,
# references right), the same file again (nothing created, imported or stored twice), failing
# lines with the repeat file and its corrected rerun, report mode, NEW VERSION and REPLACE REF,
# and a dataset owned by another site.
E2E_TAG=datasets
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
"$QVSITE" init >/dev/null

cp -r "$NUV_SOURCE_DIR/examples/datasets.cfg" "$NUV_SOURCE_DIR/examples/datasets.txt" \
    "$NUV_SOURCE_DIR/examples/files" .

volume_files() { find "$QV_DATA/volumes" -type f | wc -l; }
# The stored path of every file object whose original name is $1.
stored_paths() { dump OrdaFile | awk -v n="\"$1\"" -v dir="$QV_DATA/volumes" '
    /^OrdaFile /{o=""; s=""} $1=="original_file_name"{o=$3} $1=="stored_name"{s=$3}
    $1=="volume" && o==n {gsub(/"/,"",s); v=$NF; gsub(/"/,"",v); print dir "/" v "/" s}'; }
# One attribute of the dataset called $1, from its latest version (the highest version number).
ds_attr() { dump Dataset | awk -v n="  object_name = \"$1\"" -v a="  $2 = " '
    function done() { if (m && ver + 0 >= best) { best = ver + 0; out = v; got = 1 } }
    /^Dataset /{done(); m=0; v=""; ver=0} $0==n {m=1} index($0,a)==1 {v=substr($0,length(a)+1)}
    $1=="version" {ver=$3} END {done(); if (got) print out}'; }
snapshot() { { dump Dataset; dump OrdaFile; dump Form; dump Item;
               find "$QV_DATA/volumes" -type f | sort; } > "$1"; }

# 1. The example: three datasets under two revisions, two files into one dataset, a form reference.
run_upload -i=datasets.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
expect_in datasets.log "Finished Successfully."
expect_in datasets.log "Datasets         CREATED          - Successfully: [3]"
expect_in datasets.log "Files            IMPORTED         - Successfully: [4], 	Failed: [0]"
expect_in datasets.log "SAME DATASET"
[ "$(count_class Dataset)" = 3 ] || fail "expected 3 datasets, got $(count_class Dataset)"
[ "$(count_class OrdaFile)" = 4 ] || fail "expected 4 file objects"
[ "$(volume_files)" = 4 ] || fail "expected 4 stored files"
for f in notes.txt notes_b.txt drawing.pdf; do
    for p in $(stored_paths "$f"); do cmp -s "$p" "files/$f" || fail "stored $p differs from files/$f"; done
done
[ "$(ds_attr 'Assembly notes' ref_names)" = '["Text", "Attachment"]' ] || fail "Assembly notes refs: $(ds_attr 'Assembly notes' ref_names)"
[ "$(ds_attr 'Frame drawing' ref_names)" = '["PDF_Reference", "Text"]' ] || fail "Frame drawing refs"
ds_attr 'Frame drawing' ref_objects | grep_all -q 'GenericForm "Drawing data"' || fail "form reference missing"
dump_has ItemRevision 'EX-3001' || fail "no revision"
# attached to the revision by the configured relation
expect_in datasets.log "ORDA_specification(Rev)"
# stored names are the toolkit's, never a path from the line
stored=$(find "$QV_DATA/volumes" -type f -name '*files*')
[ -z "$stored" ] || fail "a stored name carries the line's path: $stored"

# 2. The same file again: nothing created, imported or stored twice.
run_upload -i=datasets.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
expect_in datasets.log "REF ALREADY EXISTS"
expect_not_in datasets.log "Datasets         CREATED"
[ "$(count_class Dataset)" = 3 ] && [ "$(count_class OrdaFile)" = 4 ] && [ "$(volume_files)" = 4 ] ||
    fail "rerun changed counts: $(count_class Dataset) datasets, $(count_class OrdaFile) files, $(volume_files) stored"

# 3. Report mode changes nothing, neither the site nor the volume folders.
snapshot before.txt
cat > more.txt <<'DATA'
!|ItemID|RevID|DsetName|DsetType|FileRef|File
EX-3003|A|New notes|Text|Text|files/notes.txt
EX-3001|A|Assembly notes|Text|Text|files/notes_b.txt
DATA
run_upload -i=more.txt -cfg=datasets.cfg -m=DATASETS -report_file=more.out
expect_rc 0
snapshot after.txt
cmp -s before.txt after.txt || { diff before.txt after.txt | sed -n 1,20p >&2; fail "report mode changed the site"; }

# 4. Failing lines: exactly they go to the repeat file; the corrected repeat file finishes the job.
mkdir adir
mkfifo apipe
long=$(printf 'n%.0s' $(seq 1 140))
longpath=$(printf 'p%.0s' $(seq 1 520))
cat > bad.txt <<DATA
!|ItemID|RevID|DsetName|DsetType|FileRef|File|FormRef|FormName|FormType
EX-5000|A|Fine|Text|Text|files/notes.txt|||
EX-5001|A|Missing|Text|Text|files/none.txt|||
EX-5002|A|Folder|Text|Text|adir|||
EX-5003|A|Pipe|Text|Text|apipe|||
EX-5004|A|Inside|Text|Text|$QV_DATA/site.db|||
EX-5005|A|Type|NoSuchType|Text|files/notes.txt|||
EX-5006|A|Ref|Text|NoSuchRef|files/notes.txt|||
EX-5007|A|Form|Text|||Text|Sheet|NoSuchForm
EX-5008|A|$long|Text|Text|files/notes.txt|||
EX-5009|A|Path|Text|Text|$longpath|||
DATA
before_files=$(volume_files)
timeout 60 "$UPLOAD" -i=bad.txt -cfg=datasets.cfg -m=DATASETS >out.txt 2>err.txt && RC=0 || RC=$?
expect_rc 0
[ -f bad.rep ] || fail "no repeat file"
[ "$(grep -vc '^!' bad.rep)" = 9 ] || { cat bad.rep; fail "the repeat file should hold the nine failed lines"; }
expect_not_in bad.rep "EX-5000"
expect_in bad.log "'adir' is not a regular file"
expect_in bad.log "'apipe' is not a regular file"
expect_in bad.log "lies inside the site folder"
expect_in bad.log "BAD DS TYPE"
expect_in bad.log "BAD REF: Ref Type [NoSuchRef] not found for dataset type [Text]"
expect_in bad.log "The Form Type [NoSuchForm] does not exist!"
expect_in bad.log "The DsetName value is longer than 128 characters!"
expect_in bad.log "The File value is longer than 499 characters!"
[ "$(volume_files)" = $((before_files + 1)) ] || fail "a failing line stored a file"
for n in Missing Folder Pipe Inside Type Ref Form; do
    [ -z "$(ds_attr "$n" object_name)" ] || fail "failing line '$n' created a dataset"
done
# corrected: the missing file exists now, the types and names are right, the long values shorter
sed -e 's|files/none.txt|files/notes.txt|; s|adir|files/notes.txt|; s|apipe|files/notes.txt|' \
    -e "s|$QV_DATA/site.db|files/notes.txt|; s|NoSuchType|Text|; s|NoSuchRef|Text|; s|NoSuchForm|GenericForm|" \
    -e "s|$long|Long|; s|$longpath|files/notes_b.txt|" bad.rep > fixed.txt
run_upload -i=fixed.txt -cfg=datasets.cfg -m=DATASETS
expect_rc 0
expect_in fixed.log "Finished Successfully."
[ ! -f fixed.rep ] || fail "corrected lines failed again"
for n in Missing Folder Pipe Inside Type Ref Form Long Path; do
    [ -n "$(ds_attr "$n" object_name)" ] || fail "corrected line '$n' made no dataset"
done
ds_attr Form ref_objects | grep_all -q 'GenericForm "Sheet"' || fail "corrected form reference missing"

# 5. NEW VERSION: the file of the same name is replaced in a new version of the dataset.
cat > version.cfg <<'CFG'
UPDATE DATASET = ON
UPDATE FILE REF NAME = NEW VERSION
CFG
printf 'Assembly notes, second edition.\n' > files/notes.txt
cat > version.txt <<'DATA'
!|ItemID|RevID|DsetName|DsetType|FileRef|File
EX-3001|A|Assembly notes|Text|Text|files/notes.txt
DATA
files_before=$(count_class OrdaFile)
run_upload -i=version.txt -cfg=version.cfg -m=DATASETS
expect_rc 0
expect_in version.log "FOUND, NEW VER(2)"
expect_in version.log "IMPORTED, REM REF, ADD REF"
[ "$(ds_attr 'Assembly notes' version)" = 2 ] || fail "no second version"
# the older version still holds the replaced file, so it is kept
[ "$(count_class OrdaFile)" = $((files_before + 1)) ] || fail "file objects after NEW VERSION: $(count_class OrdaFile)"
[ "$(ds_attr 'Assembly notes' ref_names)" = '["Attachment", "Text"]' ] || fail "refs after NEW VERSION"
p=$(stored_paths notes.txt | while read -r f; do cmp -s "$f" files/notes.txt && echo "$f"; done | sed -n 1p)
[ -n "$p" ] || fail "the new file is not stored"

# REPLACE REF with MATCH REF TYPE: every reference of that name goes, the new one comes.
cat > replace.cfg <<'CFG'
UPDATE DATASET = ON
UPDATE FILE REF NAME = REPLACE REF
FILE REF REPLACE OPTION = MATCH REF TYPE
CFG
cat > replace.txt <<'DATA'
!|ItemID|RevID|DsetName|DsetType|FileRef|File
EX-3001|A|Assembly notes|Text|Attachment|files/drawing.pdf
DATA
run_upload -i=replace.txt -cfg=replace.cfg -m=DATASETS
expect_rc 0
expect_in replace.log "IMPORTED, REM REF, ADD REF"
[ "$(ds_attr 'Assembly notes' version)" = 2 ] || fail "REPLACE REF made a version"
[ "$(ds_attr 'Assembly notes' ref_names)" = '["Text", "Attachment"]' ] || fail "refs after REPLACE REF"
ds_attr 'Assembly notes' ref_objects | grep_all -q '"Assembly_notes_Attachment' || fail "new attachment not referenced"

# 6. A dataset owned by another site: refused without UPDATE REMOTE OBJECTS; with it, updated and
#    the dataset, its anchor and every version keep their site.
uid=$(dump Dataset | awk '/^Dataset /{u=$2} $0=="  object_name = \"Assembly notes\"" {m=u}
    $1=="version" && m==u && $3+0 > best {best=$3+0; out=u} END {print out}')
"$QVSITE" set-site "$uid" RemoteSite >/dev/null
cat > remote.txt <<'DATA'
!|ItemID|RevID|DsetName|DsetType|DsetDesc|FileRef|File
EX-3001|A|Assembly notes|Text|Changed elsewhere|Attachment|files/notes_b.txt
DATA
files_before=$(count_class OrdaFile) stored_before=$(volume_files)
run_upload -i=remote.txt -cfg=version.cfg -m=DATASETS
expect_in remote.log "NO WRITE ACCESS"
expect_in remote.log "OWNING SITE = 'RemoteSite'"
[ "$(ds_attr 'Assembly notes' version)" = 2 ] || fail "a remote dataset was changed"
# nor is its file imported: no import row, no file object or stored file that nothing references
expect_not_in remote.log "IMPORTED"
[ "$(count_class OrdaFile)" = "$files_before" ] && [ "$(volume_files)" = "$stored_before" ] ||
    fail "a refused dataset left files: $(count_class OrdaFile) file objects, $(volume_files) stored"
printf 'UPDATE REMOTE OBJECTS = ON\n' >> version.cfg
run_upload -i=remote.txt -cfg=version.cfg -m=DATASETS
expect_rc 0
expect_in remote.log "NEW VER(3)"
[ "$(ds_attr 'Assembly notes' object_desc)" = '"Changed elsewhere"' ] || fail "remote dataset not updated"
sites=$(dump Dataset | awk '/^Dataset /{s=""} $1=="owning_site"{s=$0} $0=="  object_name = \"Assembly notes\"" {print s}')
[ "$(printf '%s\n' "$sites" | wc -l)" = 3 ] || fail "expected three versions: $sites"
printf '%s\n' "$sites" | grep_all -vq 'RemoteSite' && fail "a version lost its site: $sites"
echo "datasets e2e passed"
