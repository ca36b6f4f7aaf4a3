#!/usr/bin/env bash
# UPDATE REMOTE OBJECTS serves whoever may write the remote object, of every class: the program sets
# the object's site aside for the line's change and sets it back exactly, which moves nothing. A
# member of the owner's group updates the owner's remote item, form and dataset, each keeping its
# site; a user of another group is refused as without the option.
E2E_TAG=remote_writers
source "$(dirname "$0")/e2e_common.bash"
two_groups_site
add_user carol Engineering carolpw1
as_carol() { run_upload "$@" -noautologin -u=carol -p=carolpw1 -g=Engineering; }

# alice's item with a form and a dataset; all three are then owned by another site
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nFORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\nCREATE DATASET = ON\nUPDATE DATASET = ON\n' > own.cfg
printf '!|ItemID|RevID|Name|FormName|FormDesc\nRW-1|A|Valve|Sheet|first\n' > form.txt
as_alice -i=form.txt -cfg=own.cfg -m=FORMS
expect_rc 0
printf '!|ItemID|RevID|DsetName|DsetType|DsetDesc\nRW-1|A|Notes|Text|first\n' > dset.txt
as_alice -i=dset.txt -cfg=own.cfg -m=DATASETS
expect_rc 0
for class in Item GenericForm Dataset; do
    objs=$(dump "$class")
    "$QVSITE" set-site "$(awk '/^[A-Za-z]/ && !u {u = $2} END {print u}' <<<"$objs")" RemoteSite >/dev/null
done
site_of() { if [ "$1" = Item ]; then attr_of Item RW-1 owning_site item_id; else attr_of "$1" "$2" owning_site; fi; }
for pair in "Item Valve" "GenericForm Sheet" "Dataset Notes"; do
    set -- $pair
    grep -qF RemoteSite <<<"$(site_of "$1" "$2")" || fail "$1 $2 is not remote: $(site_of "$1" "$2")"
done
printf 'UPDATE REMOTE OBJECTS = ON\n' >> own.cfg

# carol, of alice's group, updates all three under the option; each keeps its site
printf '!|ItemID|RevID|Name\nRW-1|A|Valve 2\n' > item2.txt
printf '!|ItemID|RevID|FormName|FormDesc\nRW-1|A|Sheet|second\n' > form2.txt
printf '!|ItemID|RevID|DsetName|DsetType|DsetDesc\nRW-1|A|Notes|Text|second\n' > dset2.txt
printf 'UPDATE ITEMS = ON\n' >> own.cfg
for run in "item2 ITEMS" "form2 FORMS" "dset2 DATASETS"; do
    set -- $run
    as_carol -i="$1.txt" -cfg=own.cfg -m="$2"
    expect_rc 0
    expect_in "$1.log" "Finished Successfully."
done
[ "$(attr_of GenericForm Sheet object_desc)" = '"second"' ] || fail "carol's form update: $(attr_of GenericForm Sheet object_desc)"
[ "$(attr_of Dataset Notes object_desc)" = '"second"' ] || fail "carol's dataset update: $(attr_of Dataset Notes object_desc)"
for pair in "Item Valve" "GenericForm Sheet" "Dataset Notes"; do
    set -- $pair
    grep -qF RemoteSite <<<"$(site_of "$1" "$2")" || fail "$1 $2 lost its site: $(site_of "$1" "$2")"
done

# bob, of another group, may not write them: refused, as without the option; nothing changes
printf '!|ItemID|RevID|FormName|FormDesc\nRW-1|A|Sheet|third\n' > form3.txt
as_bob -i=form3.txt -cfg=own.cfg -m=FORMS
expect_rc 0
expect_rep form3.rep form3.txt
[ "$(attr_of GenericForm Sheet object_desc)" = '"second"' ] || fail "bob changed the form"
grep -qF RemoteSite <<<"$(site_of GenericForm Sheet)" || fail "bob's line moved the form"

echo "ok: the owner's group updates remote objects, which keep their site"
