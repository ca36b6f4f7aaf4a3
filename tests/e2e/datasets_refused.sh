#!/usr/bin/env bash
# A DATASETS line whose parent revision the user may not write is refused before anything is
# made: no dataset, no file object and no volume file stay behind, the summary counts it failed,
# the line goes to the repeat file, and a rerun adds nothing either.
E2E_TAG=dsrefused
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alice-pass-1

printf '!|ItemID|RevID|Name\nR100|A|Admin item\n' > items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
printf 'text\n' > one.txt
printf '!|ItemID|RevID|DsetName|DsetType|FileRef|File\nR100|A|Alice set|Text|Text|one.txt\n' > ds.txt
printf 'CREATE DATASET = ON\n' > ds.cfg
# The files in the site's volumes; a volume folder that cannot be read fails the test.
stored_files() {
    local f
    f=$(find "$QV_DATA/volumes" -type f) || fail "the volumes of the site cannot be read"
    [ -z "$f" ] && echo 0 || wc -l <<<"$f"
}

for run in 1 2; do
    run_upload -i=ds.txt -cfg=ds.cfg -m=DATASETS -u=alice -p=alice-pass-1 -noautologin
    expect_in ds.log "ACCESS DENIED on ItemRevision 'R100/A'!"
    expect_in ds.log "Datasets         CREATED          - Successfully: [0], 	Failed: [1]"
    expect_rep ds.rep ds.txt
    [ "$(count_class Dataset)" -eq 0 ] || fail "run $run: the refused line left $(count_class Dataset) dataset(s)"
    [ "$(count_class OrdaFile)" -eq 0 ] || fail "run $run: the refused line left $(count_class OrdaFile) file object(s)"
    [ "$(stored_files)" -eq 0 ] || fail "run $run: the refused line left $(stored_files) volume file(s)"
done
echo "ok: the refused line left nothing, twice"
