#!/usr/bin/env bash
# Persistent-object keys left empty: the write of an empty value leaves the attribute as a new object
# of the class holds it before the line's values, which is the site's own default of the attribute
# (its class definition), the value the program gives every new workspace object (revision limit 1,
# revision number 0, the application "Quenvale", an empty classification) or the class's configured
# RUX DEFAULT ATTRS FOR CLASS value, the last of them set winning. An empty key chooses exactly
# that: each line is run twice on one site, the first run makes its object, the second finds that
# one object and makes nothing. Learning what a new object holds takes no tag from the site: not in
# a report run, not on a line that finds its object, not on one that makes it.
set -euo pipefail
E2E_TAG=rux_key_defaults
source "$(dirname "$0")/e2e_common.bash"
cat > defaults_site.json <<'JSON'
{"classes": [
  {"name": "SiteDial", "parent": "RUX_object", "attributes": [
    {"name": "dial_id", "type": "string", "max": 32, "index": true},
    {"name": "face", "type": "string", "max": 32, "default": "Front"},
    {"name": "size", "type": "int", "default": 5},
    {"name": "ratio", "type": "double", "default": 2.5},
    {"name": "lit", "type": "logical", "default": true},
    {"name": "note", "type": "string", "max": 64}]},
  {"name": "SiteSheet", "parent": "WorkspaceObject", "attributes": [
    {"name": "sheet_code", "type": "string", "max": 32, "index": true},
    {"name": "note", "type": "string", "max": 64}]}]}
JSON
make_site --site-file defaults_site.json

rows() { grep -E '^\([0-9]+\)\[' "$1" | sed -E 's/ +/ /g; s/ $//' | paste -sd'|' -; }

# label | class | its id attribute | the empty key's attribute | the object's id | the value the new
# object holds there | configured defaults of the class (none: empty)
while IFS='|' read -r label class idattr attr id stored defaults; do
    printf 'CREATE RUX OBJECTS = %s\nUPDATE RUX OBJECTS = %s\n' "$class" "$class" > "$label.cfg"
    [ -z "$defaults" ] || printf 'RUX DEFAULT ATTRS FOR CLASS %s = %s\n' "$class" "$defaults" >> "$label.cfg"
    printf '!|%s:%s.KEY|%s:%s.KEY|%s:note\n%s||%s\n' "$class" "$idattr" "$class" "$attr" "$class" "$id" "$label" > "$label.txt"
    before=$(count_class "$class")
    for run in 1 2; do
        run_upload -m=RUX -i="$label.txt" -cfg="$label.cfg"
        expect_rc 0
        [ "$(count_class "$class")" = $((before + 1)) ] ||
            { cat "$label.log" >&2; fail "$label, run $run: $(count_class "$class") objects of $class, not $((before + 1))"; }
        [ ! -f "$label.rep" ] || { cat "$label.log" >&2; fail "$label, run $run: the line failed"; }
    done
    [ "$(rows "$label.log")" = "(0002)[0001] $class $id/ FOUND, UPDATED - Found [1] object" ] ||
        { cat "$label.log" >&2; fail "$label: the rerun did not find the object: $(rows "$label.log")"; }
    [ "$(attr_of "$class" "$id" "$attr" "$idattr")" = "$stored" ] ||
        { dump "$class" >&2; fail "$label: $attr holds $(attr_of "$class" "$id" "$attr" "$idattr"), not $stored"; }
done <<'CASES'
site_string|SiteDial|dial_id|face|D-1|"Front"|
site_int|SiteDial|dial_id|size|D-2|5|
site_double|SiteDial|dial_id|ratio|D-3|2.5|
site_logical|SiteDial|dial_id|lit|D-4|true|
configured_over_site|SiteDial|dial_id|size|D-5|9|size=9
configured_empty_over_site|SiteDial|dial_id|lit|D-6|false|lit
program_limit|SiteSheet|sheet_code|revision_limit|S-1|1|
program_number|SiteSheet|sheet_code|revision_number|S-2|0|
program_application|SiteSheet|sheet_code|object_application|S-3|"Quenvale"|
program_classification|SiteSheet|sheet_code|gov_classification|S-4|""|
CASES

# ---- the instance that tells what an empty key holds takes no tag from the site ------------------
# A twin of the site takes the same lines without empty keys: each site then makes one object more,
# which gets the same uid on both when the runs before took the same tags. A report run and a run
# that finds every object take none; a run that makes its objects takes theirs only.
cp -a "$QV_DATA" "$WORK/twin"
printf 'CREATE RUX OBJECTS = SiteDial\nUPDATE RUX OBJECTS = SiteDial\n' > tags.cfg
printf '!|SiteDial:dial_id.KEY|SiteDial:face.KEY|SiteDial:note\nD-1||seen\nD-7||reported\n' > report.txt
run_upload -m=RUX -i=report.txt -cfg=tags.cfg -report_file=report.out
expect_rc 0
printf '!|SiteDial:dial_id.KEY|SiteDial:face.KEY|SiteDial:note\nD-1||site_string\nD-1||site_string\n' > found.txt
run_upload -m=RUX -i=found.txt -cfg=tags.cfg
expect_rc 0
[ "$(rows found.log)" = "(0002)[0001] SiteDial D-1/ FOUND, UPDATED - Found [1] object|(0003)[0002] SiteDial D-1/ FOUND, UPDATED - Found [1] object" ] ||
    { cat found.log >&2; fail "the lines of found objects: $(rows found.log)"; }
printf '!|SiteDial:dial_id.KEY|SiteDial:face.KEY|SiteDial:note\nD-10||made\nD-11||made\n' > made.txt
run_upload -m=RUX -i=made.txt -cfg=tags.cfg
expect_rc 0
printf '!|SiteDial:dial_id.KEY|SiteDial:note\nD-10|made\nD-11|made\n' > twin_made.txt
QV_DATA="$WORK/twin" run_upload -m=RUX -i=twin_made.txt -cfg=tags.cfg
expect_rc 0
printf '!|SiteDial:dial_id.KEY|SiteDial:note\nD-12|last\n' > last.txt
for site in "$QV_DATA" "$WORK/twin"; do
    QV_DATA=$site run_upload -m=RUX -i=last.txt -cfg=tags.cfg
    expect_rc 0
done
[ "$(count_class SiteDial)" = "$(QV_DATA="$WORK/twin" count_class SiteDial)" ] ||
    fail "the sites hold $(count_class SiteDial) and $(QV_DATA="$WORK/twin" count_class SiteDial) dials"
[ -n "$(uid_of SiteDial dial_id D-12)" ] || fail "no dial D-12"
[ "$(uid_of SiteDial dial_id D-12)" = "$(QV_DATA="$WORK/twin" uid_of SiteDial dial_id D-12)" ] ||
    fail "the empty keys took tags: D-12 is $(uid_of SiteDial dial_id D-12), on the twin $(QV_DATA="$WORK/twin" uid_of SiteDial dial_id D-12)"
echo PASS
