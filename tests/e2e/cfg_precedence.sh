#!/usr/bin/env bash
# Precedence of the option sources: the arguments read at the header over the option lines, the
# option lines over the platform preferences, the preferences over the built-in defaults.
source "$(dirname "$0")/e2e_common.bash"

cat > prefs.json <<'JSON'
{"preferences": {"NUV_IMP_Item_Type": "PrefType", "NUV_IMP_Default_Rev": "P1",
                 "NUV_IMP_Date_Format": "%Y-%m-%d", "NUV_IMP_Folder_Name": "PrefFolder"}}
JSON
"$QVSITE" init --site-file prefs.json >/dev/null

printf 'DEFAULT REV = B\nNEWLINE TOK = <br>\n' > run.cfg
printf 'NEWLINE TOK = <nl>\n!~ItemID~Name\n' > data.txt

run_upload -i=data.txt -cfg=run.cfg -df=%d.%m.%Y
expect_rc 0
# A preference fills a setting that no option gave, with its own echo.
expect_in out.txt "[PRF] NUV_IMP_Item_Type                   =  [PrefType]"
expect_in out.txt "[PRF] NUV_IMP_Folder_Name                 =  [PrefFolder]"
# An option line wins over the preference, which is then not even read.
expect_not_in out.txt "NUV_IMP_Default_Rev"
# The argument read at the header wins over the preference.
expect_in out.txt "[PRF] NUV_IMP_Date_Format                 =  [%Y-%m-%d]"
expect_in out.txt "[CLA] Date In Format                      =  [%d.%m.%Y]"
# No default is echoed for a setting that a source gave.
expect_not_in out.txt "[DEF] Item Type"
expect_not_in out.txt "[DEF] Default Rev"

grep -qE "^     ITEM TYPE +=  \[PrefType\]$" data.log || fail "item type not from the preference"
grep -qE "^     DEFAULT REV +=  \[B\]$" data.log || fail "default rev not from the option line"
grep -qE "^     DATE FORMAT +=  \[%d\.%m\.%Y\]$" data.log || fail "date format not from the argument"
grep -qE "^     FOLDER NAME +=  \[PrefFolder\]$" data.log || fail "folder name not from the preference"
# The data file's line comes after the configuration file's and wins.
grep -qE "^     NEWLINE TOK +=  \[<nl>\]$" data.log || fail "newline token not from the data file"
echo PASS
