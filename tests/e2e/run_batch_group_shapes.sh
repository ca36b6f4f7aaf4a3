#!/usr/bin/env bash
# Lines that build one thing together, or whose empty cell takes what an earlier line gave, are one
# batch group: a chain of batches never parts them, and each of them does there what it does in one
# run. Each shape below runs as one file, as chains of one-line and two-line batches (a batch end
# falling inside a group and at its edge) and again on the site of the one run: the four sites hold
# the same objects, and the run again makes nothing.
#   activity    the second line of one activity runs the form step on the activity of the first
#               (UPDATE ACTIVITIES off), also when the two lines are of two processes
#   replace     the lines of one process revision are one parent of its structure: REPLACE ALL
#               replaces its operations once, with those of all its lines
#   cc          consecutive lines of a CC under CREATE CC ALWAYS make one CC holding the structure
#               contexts of all of them
#   ..._between the activity and the CC a line takes again are those of the line just before: after
#               a line that names none, a line of the activity is on its own (not updated, it takes
#               no form), and under CREATE CC ALWAYS a line of the CC makes another
#   relations   an empty ChildType cell takes the type of the line before (a form and a folder share
#               the name)
#   rux         an empty ParentType cell takes the parent type of the line before
#   datasets    the second line of one dataset adds its file to it: REPLACE REF with ALL REFS takes
#               away what was there before the dataset's lines, not what the line before added
source "$(dirname "$0")/e2e_common.bash"

# The site's objects of the classes, each dump line with uids, times and the names of files in the
# volume masked, sorted: site_lines CLASS...
site_lines() {
    local c
    for c in "$@"; do dump "$c"; done |
        sed -E 's/\<[A-Za-z0-9]{8}[0-9]{4}[A-Za-z0-9]{2}\>/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g
            s/OrdaFile "[^"]*"/OrdaFile/g' | sort
}

# The site each shape starts from: SETUP names one of these.
plain_site() { make_site; }
bom_site() { make_site --site-file "$EX/bom_site.json"; }
# R1 and R2 filed into a folder Shared, and a form Shared; the arguments go to make_site.
shared_site() {
    make_site "$@"
    printf '!|ItemID|RevID|Name|Folder\nR1|A|R one|Shared\nR2|A|R two|Shared\n' > shared_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > shared_items.cfg
    run_upload -i=shared_items.txt -cfg=shared_items.cfg
    expect_rc 0
    printf '!|FormName\nShared\n' > shared_form.txt
    printf 'FORM TYPE = GenericForm\nCREATE FORMS = ON\n' > shared_form.cfg
    run_upload -m=FORMS -i=shared_form.txt -cfg=shared_form.cfg
    expect_rc 0
}
rux_shared_site() { shared_site --site-file "$EX/rux_site.json"; }

# Item DI1/A, and two files to import.
files_site() {
    make_site
    printf '!|ItemID|RevID\nDI1|A\n' > files_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > files_items.cfg
    run_upload -i=files_items.txt -cfg=files_items.cfg
    expect_rc 0
    mkdir -p in
    echo a > in/a.txt
    echo b > in/b.txt
}

# Row fields (separated by #): name, mode arguments, set-up, classes compared, option lines and data
# lines (each separated by ;), what the one run holds ("N TEXT": N of its site_lines hold TEXT) and
# what the file again leaves: "same", or "N TEXT" where the file makes its objects again (CREATE CC
# ALWAYS).
while IFS='#' read -r name args setup classes cfg data want again; do
    [ -n "$name" ] || continue
    read -r -a modeargs <<<"$args"
    read -r -a cls <<<"$classes"
    printf '%s\n' "${cfg//;/$'\n'}" > "$name.cfg"
    printf '%s\n' "${data//;/$'\n'}" > "$name.txt"
    for way in one b1 b2; do
        export QV_DATA="$WORK/$name-$way"
        $setup
        rm -f NDU_BATCH_STOP.TXT "$name"*.log "$name"*.rep
        case $way in
        one) run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"; expect_rc 0 ;;
        b1) batches "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg" -batch_size=1 ;;
        b2) batches "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg" -batch_size=2 ;;
        esac
        ! ls "$name"*.rep >/dev/null 2>&1 || { cat "$name"*.log >&2; fail "$name, $way: a repeat file"; }
        site_lines "${cls[@]}" > "$name-$way.site"
    done
    [ "$(grep -cF -- "${want#* }" "$name-one.site")" = "${want%% *}" ] ||
        { cat "$name-one.site" >&2; fail "$name: one run does not hold $want"; }
    for way in b1 b2; do
        diff -u "$name-one.site" "$name-$way.site" >&2 || fail "$name: the chain of $way batches left another site"
    done
    # The file again, on the site of the one run.
    export QV_DATA="$WORK/$name-one"
    rm -f "$name"*.rep
    run_upload "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg"
    expect_rc 0
    ! ls "$name"*.rep >/dev/null 2>&1 || { cat "$name.log" >&2; fail "$name, again: a repeat file"; }
    site_lines "${cls[@]}" > "$name-again.site"
    if [ "$again" = same ]; then
        diff -u "$name-one.site" "$name-again.site" >&2 || fail "$name: the file again changed the site"
    else
        [ "$(grep -cF -- "${again#* }" "$name-again.site")" = "${again%% *}" ] ||
            { cat "$name-again.site" >&2; fail "$name: the file again does not leave $again"; }
    fi
done <<'ROWS'
activity#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~OpID~OpRevID~ActName~ActDesc~ActTime~ActType~ActPreds~FormName;OP50~A~Prepare~~~~~;OP50~A~Assemble~~1.5~~Prepare~Sheet A;OP50~A~Assemble~~~~~Sheet B#1 contents = [<uid> GenericForm "Sheet A", <uid> GenericForm "Sheet B"]#same
activity_two#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName;P1~A~OP60~A~Mix~Sheet C;P2~A~OP60~A~Mix~Sheet D#1 contents = [<uid> GenericForm "Sheet C", <uid> GenericForm "Sheet D"]#same
replace#-m=MFG -bf=parent_child#plain_site#PSOccurrence#LINK OP TO PROCESS = ON;CREATE BOMS = ON;UPDATE BOMS = ON;BOM UPDATE OPTION = REPLACE ALL OCCURRENCES#!~ProcID~ProcRevID~OpID~OpRevID;P100~A~OP10~A;P100~A~OP20~A;P100~A~OP30~A#3 child_item = <uid> MEOP#same
cc#-m=MFG -bf=parent_child#bom_site#CCObject ProductContext#CREATE CC ALWAYS = ON;CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~CCDesc~SCName~SCType;PA~A~CCX~d1~S1~ProductContext;PB~A~CCX~d2~S2~ProductContext;PC~A~CCX~d3~S3~ProductContext#1 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S2", <uid> ProductContext "S3"]#2 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S2", <uid> ProductContext "S3"]
activity_between#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName;P1~A~OP70~A~Knead~Sheet E;P2~A~OP70~A~~;P3~A~OP70~A~Knead~Sheet F#1 contents = [<uid> GenericForm "Sheet E"]#same
cc_between#-m=MFG -bf=parent_child#bom_site#CCObject ProductContext#CREATE CC ALWAYS = ON;CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~CCDesc~SCName~SCType;PA~A~CCY~d1~S1~ProductContext;PB~A~~~~;PC~A~CCY~d3~S3~ProductContext#2 object_name = "CCY"#4 object_name = "CCY"
relations#-m=RELATIONS#shared_site#OrdaRelation##!|ItemID|RevID|ChildType|ChildName;R1|A|GenericForm|Shared;R2|A||Shared#2 secondary_object = <uid> GenericForm "Shared"#same
rux#-m=RUX#rux_shared_site#SiteGauge OrdaRelation#CREATE RUX OBJECTS = SiteGauge#!|ParentType|ParentName|SiteGauge:gauge_id.KEY;GenericForm|Shared|G-1;|Shared|G-2#2 primary_object = <uid> GenericForm "Shared"#same
datasets#-m=DATASETS#files_site#Dataset#CREATE DATASET = ON;UPDATE DATASET = ON;DATASET TYPE = Text;FILE REF NAME = Text;UPDATE FILE REF NAME = REPLACE REF;FILE REF REPLACE OPTION = ALL REFS#!|ItemID|RevID|DsetName|File;DI1|A|Ds1|in/a.txt;DI1|A|Ds1|in/b.txt#1 ref_objects = [<uid> OrdaFile, <uid> OrdaFile]#same
ROWS
echo PASS
