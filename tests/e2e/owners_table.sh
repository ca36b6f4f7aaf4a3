#!/usr/bin/env bash
# Who may change who owns an object, and where: its owning user, group and site, on an item (I:
# columns), a revision (R: columns) and a persistent object of a site class (its own columns,
# .PROP, and `*:` on an object named by its uid), by bob who owns them, carl of bob's group Design,
# alice of another group and the administrator. The owner and the administrator move them; carl's
# lines fail with the refusal naming the property, alice's with the access error. Objects that the
# site file made without an owner are given one, or moved, by the administrator only, and nobody
# but him leaves an object without its owning user. Each actor's lines go in one run per mode; a
# refused line goes to the repeat file, and every object ends with the owner, group and site of the
# table.
set -euo pipefail
E2E_TAG=owners_table
source "$(dirname "$0")/e2e_common.bash"

# row | actor (bob2, carl2: a second run, for a second column of one property) | object: bob's
# (his) or made by the site file without an owner (none) | kind: item, rev, gadget, or obj (the item named by its uid in the
# persistent-object mode) | column | value | outcome: ok, or the refusal: owner (changed by none
# but the owner), none (the object has no owner), empty (left without owning user), access (no
# write access) | owning user/group/site afterwards ("-": none)
SITE_COL='owning_site.FIND=Site,name'
TABLE="
1  bob   his  item   I:owning_user.USER              alice       ok     alice/Design/-
2  bob   his  item   I:owning_group.GROUP            Plant       ok     bob/Plant/-
3  bob   his  item   I:$SITE_COL                     Harbor      ok     bob/Design/Harbor
4  bob   his  rev    R:owning_user.USER              alice       ok     alice/Design/-
5  bob   his  rev    R:owning_group.GROUP            Plant       ok     bob/Plant/-
6  bob   his  gadget owning_user.USER                carl        ok     carl/Design/-
7  bob   his  gadget owning_group.GROUP              Plant       ok     bob/Plant/-
8  bob   his  item   I:owning_user.USER              NULL        empty  bob/Design/-
9  bob   his  rev    R:owning_user.USER              NULL        empty  bob/Design/-
10 bob2  his  gadget owning_user.PROP                NULL        empty  bob/Design/-
11 carl  his  item   I:owning_user.USER              carl        owner  bob/Design/-
12 carl  his  item   I:owning_group.GROUP            Engineering owner  bob/Design/-
13 carl  his  item   I:$SITE_COL                     Harbor      owner  bob/Design/-
14 carl  his  rev    R:owning_user.USER              carl        owner  bob/Design/-
15 carl  his  rev    R:owning_group.GROUP            Engineering owner  bob/Design/-
16 carl  his  rev    R:$SITE_COL                     Harbor      owner  bob/Design/-
17 carl  his  gadget owning_user.USER                carl        owner  bob/Design/-
18 carl  his  gadget owning_group.GROUP              Engineering owner  bob/Design/-
19 carl  his  gadget $SITE_COL                       Harbor      owner  bob/Design/-
20 carl2 his  gadget owning_site.PROP.FIND=Site,name Harbor      owner  bob/Design/-
21 carl  his  obj    *:$SITE_COL                     Harbor      owner  bob/Design/-
22 carl2 his  gadget owning_user.PROP                NULL        empty  bob/Design/-
23 alice his  item   I:owning_user.USER              alice       access bob/Design/-
24 alice his  item   I:owning_group.GROUP            Engineering access bob/Design/-
25 alice his  item   I:$SITE_COL                     Harbor      access bob/Design/-
26 alice his  rev    R:owning_user.USER              alice       access bob/Design/-
27 alice his  rev    R:owning_group.GROUP            Engineering access bob/Design/-
28 alice his  rev    R:$SITE_COL                     Harbor      access bob/Design/-
29 alice his  gadget owning_user.USER                alice       access bob/Design/-
30 alice his  gadget owning_group.GROUP              Engineering access bob/Design/-
31 alice his  gadget $SITE_COL                       Harbor      access bob/Design/-
32 admin his  item   I:owning_user.USER              carl        ok     carl/Design/-
33 admin his  item   I:owning_group.GROUP            Plant       ok     bob/Plant/-
34 admin his  item   I:$SITE_COL                     Harbor      ok     bob/Design/Harbor
35 admin his  rev    R:owning_user.USER              carl        ok     carl/Design/-
36 admin his  rev    R:owning_group.GROUP            Plant       ok     bob/Plant/-
37 admin his  gadget owning_user.USER                carl        ok     carl/Design/-
38 admin his  gadget owning_group.GROUP              Plant       ok     bob/Plant/-
39 admin his  item   I:owning_user.USER              NULL        ok     -/Design/-
40 alice none item   I:owning_user.USER              alice       none   -/-/-
41 alice none item   I:owning_group.GROUP            Engineering none   -/-/-
42 alice none item   I:$SITE_COL                     Harbor      none   -/-/-
43 alice none rev    R:owning_user.USER              alice       none   -/-/-
44 alice none rev    R:owning_group.GROUP            Engineering none   -/-/-
45 alice none rev    R:$SITE_COL                     Harbor      none   -/-/-
46 alice none gadget owning_user.USER                alice       none   -/-/-
47 alice none gadget $SITE_COL                       Harbor      none   -/-/-
48 alice none obj    *:owning_user.USER              alice       none   -/-/-
49 admin none item   I:owning_user.USER              alice       ok     alice/-/-
50 admin none item   I:owning_group.GROUP            Engineering ok     -/Engineering/-
51 admin none item   I:$SITE_COL                     Harbor      ok     -/-/Harbor
52 admin none rev    R:owning_user.USER              alice       ok     alice/-/-
53 admin none rev    R:owning_group.GROUP            Engineering ok     -/Engineering/-
54 admin none gadget owning_user.USER                alice       ok     alice/Engineering/-
"
rows() { grep -v '^$' <<<"$TABLE"; }

# The site: a workspace class of the persistent-object mode, the remote site Harbor, and the
# objects of the table's "none" rows (item R<n> with revision A, gadget R<n>) without an owner.
{
    cat <<'EOF'
{"classes": [{"name": "SiteGadget", "parent": "WorkspaceObject", "attributes": [
   {"name": "gadget_id", "type": "string", "max": 64, "index": true}]}],
 "remote_sites": [{"name": "Harbor", "id": 3003}],
 "groups": [{"name": "Plant", "volume": "volume1"}],
 "users": [{"id": "bob", "person": "Bob", "group": "Design", "role": "Designer"}],
 "members": [{"user": "bob", "group": "Plant", "role": "Designer"}],
 "objects": [
EOF
    sep=''
    while read -r n _ whose _; do
        [ "$whose" = none ] || continue
        printf '%s {"class": "Item", "values": {"item_id": "R%s", "object_name": "R%s"}},\n' "$sep" "$n" "$n"
        printf '  {"class": "ItemRevision", "values": {"item_revision_id": "A", "object_name": "R%s",' "$n"
        printf ' "items_tag": {"find": "Item", "attr": "item_id", "value": "R%s"}}},\n' "$n"
        printf '  {"class": "SiteGadget", "values": {"gadget_id": "R%s", "object_name": "R%s"}}' "$n" "$n"
        sep=$',\n'
    done < <(rows)
    printf '\n]}\n'
} >site.json
make_site --site-file site.json
printf 'bobpw123\n' | "$QVSITE" user passwd bob >/dev/null
add_user alice Engineering alicepw1
add_user carl Design carlpw12
as() {
    local who=$1
    shift
    case ${who%2} in
    admin) run_upload "$@" ;;
    bob) run_upload "$@" -noautologin -u=bob -p=bobpw123 -g=Design ;;
    carl) run_upload "$@" -noautologin -u=carl -p=carlpw12 -g=Design ;;
    alice) run_upload "$@" -noautologin -u=alice -p=alicepw1 -g=Engineering ;;
    esac
}
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' >items.cfg
printf 'CREATE RUX OBJECTS = SiteGadget\nUPDATE RUX OBJECTS = SiteGadget,Item\n' >rux.cfg

# bob's objects: item R<n> with revision A and gadget R<n> for every row but the "none" ones.
{
    echo '!~ItemID~RevID~Name'
    while read -r n _ whose _; do [ "$whose" = none ] || echo "R$n~A~R$n"; done < <(rows)
} >his_items.txt
{
    echo '!|SiteGadget:gadget_id.KEY|SiteGadget:object_name'
    while read -r n _ whose _; do [ "$whose" = none ] || echo "R$n|R$n"; done < <(rows)
} >his_gadgets.txt
as bob -i=his_items.txt -cfg=items.cfg
expect_rc 0
expect_in his_items.log "Finished Successfully"
as bob -m=RUX -i=his_gadgets.txt -cfg=rux.cfg
expect_rc 0
expect_in his_gadgets.log "Finished Successfully"

# "key user/group/site" of every item (R<n>), revision (R<n>/A) and gadget (G<n>), and uids by key.
owners() {
    { dump Item; dump ItemRevision; dump SiteGadget; } | awk '
        /^[A-Za-z]/ {c=$1; t=$2; kind[t]=c}
        $1=="owning_user" || $1=="owning_group" || $1=="owning_site" {
            v=($3=="null") ? "-" : $5; gsub(/"/, "", v); o[t, $1]=v}
        $1=="item_id" || $1=="gadget_id" {k[t]=$3; gsub(/"/, "", k[t])}
        $1=="item_revision_id" {r[t]=$3; gsub(/"/, "", r[t])}
        $1=="items_tag" {of[t]=$3}
        END {
            for (t in kind) {
                key = kind[t]=="ItemRevision" ? k[of[t]] "/" r[t] : kind[t]=="SiteGadget" ? "G" substr(k[t], 2) : k[t]
                print key, t, o[t, "owning_user"] "/" o[t, "owning_group"] "/" o[t, "owning_site"]
            }
        }' | sort
}
key_of() { # row kind
    case $2 in item | obj) echo "R$1" ;; rev) echo "R$1/A" ;; gadget) echo "G$1" ;; esac
}
owners >before.txt
uid() { awk -v k="$1" '$1==k {print $2}' before.txt; }

# Each actor's lines: one file of item lines and one of persistent-object lines, whose headers hold
# every column of the actor's rows of that mode; a line fills its own column only.
for who in bob bob2 carl carl2 alice admin; do
    for mode in ITEMS RUX; do
        cols=() lines=() refused=()
        while read -r n actor _ kind col value outcome _; do
            [ "$actor" = "$who" ] || continue
            case $kind in item | rev) [ $mode = ITEMS ] || continue ;; *) [ $mode = RUX ] || continue ;; esac
            [ "$kind" = gadget ] && col="SiteGadget:$col"
            printf '%s\n' "${cols[@]}" | grep_all -qxF -- "$col" || cols+=("$col")
            lines+=("$n $kind $col $value $outcome")
        done < <(rows)
        [ ${#lines[@]} -gt 0 ] || continue
        f="${who}_$mode"
        if [ $mode = ITEMS ]; then sep='~' head='!~ItemID~RevID'; else sep='|' head='!|SiteGadget:gadget_id.KEY|Object'; fi
        {
            printf '%s' "$head"
            printf "$sep%s" "${cols[@]}"
            echo
            for l in "${lines[@]}"; do
                read -r n kind col value outcome <<<"$l"
                case $kind in
                item | rev) printf 'R%s~A' "$n" ;;
                gadget) printf 'R%s|' "$n" ;;
                obj) printf '|%s' "$(uid "R$n")" ;;
                esac
                for c in "${cols[@]}"; do
                    if [ "$c" = "$col" ]; then printf "$sep%s" "$value"; else printf '%s' "$sep"; fi
                done
                echo
            done
        } >"$f.txt"
        if [ $mode = RUX ]; then as "$who" -m=RUX -i="$f.txt" -cfg=rux.cfg; else as "$who" -i="$f.txt" -cfg=items.cfg; fi
        expect_rc 0
        # each line's part of the log holds its refusal, naming the property and the object
        i=1
        for l in "${lines[@]}"; do
            i=$((i + 1))
            read -r n kind col value outcome <<<"$l"
            prop=${col#*:}
            prop=${prop%%.*}
            obj=$(uid "$(key_of "$n" "$kind")")
            case $outcome in
            ok) want='' ;;
            owner) want="Only the owner or an administrator changes the $prop of object $obj" ;;
            none) want="Only an administrator sets the $prop of object $obj, which has no owner" ;;
            empty) want="Only an administrator leaves the owning_user of object $obj empty" ;;
            access) if [ $mode = ITEMS ]; then want="ACCESS DENIED"; else want="515001"; fi ;;
            esac
            block=$(awk -v l="$(printf '(%04d)' "$i")" 'index($0, "(") == 1 {on = index($0, l) == 1} on' "$f.log")
            [ -n "$block" ] || { cat "$f.log"; fail "row $n: no line $i in $f.log"; }
            if [ -z "$want" ]; then
                ! grep -q 'ERROR' <<<"$block" || { echo "$block"; fail "row $n: $who's line failed"; }
            else
                grep -qF -- "$want" <<<"$block" || { echo "$block"; fail "row $n: '$want' not in $who's line"; }
                refused+=("$(sed -n "${i}p" "$f.txt")")
            fi
        done
        # exactly the refused lines go to the repeat file
        if [ ${#refused[@]} -eq 0 ]; then
            [ ! -f "$f.rep" ] || { cat "$f.rep"; fail "$f: a repeat file without a refused line"; }
        else
            { head -n 1 "$f.txt"; printf '%s\n' "${refused[@]}"; } >"$f.want"
            expect_rep "$f.rep" "$f.want"
        fi
    done
done

# What every object holds now: the table's object after each row, all others as they were.
owners >after.txt
while read -r n _ _ kind _ _ _ leaves; do
    key=$(key_of "$n" "$kind")
    got=$(awk -v k="$key" '$1==k {print $3}' after.txt)
    [ "$got" = "$leaves" ] || fail "row $n: $key is $got, expected $leaves"
    awk -v k="$key" '$1!=k' after.txt >after.rest && mv after.rest after.txt
    awk -v k="$key" '$1!=k' before.txt >before.rest && mv before.rest before.txt
done < <(rows)
cmp -s before.txt after.txt || { diff before.txt after.txt; fail "an object of no row changed"; }
echo "owners_table: ok"
