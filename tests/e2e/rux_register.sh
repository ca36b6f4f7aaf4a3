#!/usr/bin/env bash
# Application registration: the main class of a RUX run registers and enables its application once;
# a registration or identification that the platform refuses, for that class or for an application
# of REGISTER APPLICATIONS, ends the run with exit code 1 before any line is uploaded, naming the
# application (and the class) on the screen and in the log, with the refusal's errors.
set -euo pipefail
E2E_TAG=rux_register
source "$(dirname "$0")/e2e_common.bash"
cat > tool_site.json <<'EOF'
{"classes": [{"name": "SiteTool", "parent": "RUX_object", "application": "ToolApp", "attributes": [
  {"name": "tool_id", "type": "string", "max": 64, "index": true}]}]}
EOF
printf 'CREATE RUX OBJECTS = SiteTool\n' > tool.cfg
printf '!|SiteTool:tool_id.KEY\nT-1\n' > tool.txt
printf 'CREATE ITEMS = ON\nSET BYPASS = ON\nREGISTER APPLICATIONS = GaugeTools\n' > item.cfg
printf '!|ItemID\nRG-1\n' > item.txt

# 1. Refusals: the step refused | the mode | the run | the message line | the stored error.
while IFS='|' read -r step mode run message error; do
    rm -rf "$QV_DATA"
    make_site --site-file tool_site.json
    name=${run%%.*}
    QV_FAULT_INJECT="$step=515001" run_upload -m="$mode" -i="$run" -cfg="$name.cfg"
    expect_rc 1
    for f in out.txt "$name.log"; do
        grep -qx "$message" "$f" || { cat "$f"; fail "$step: no line '$message' in $f"; }
        expect_in "$f" "Exiting..."
    done
    expect_in "$name.log" "$error"
    expect_not_in out.txt "enabled"
    [ "$(count_class SiteTool)" = 0 ] && [ "$(count_class Item)" = 0 ] || fail "$step: an object was made"
done <<'CASES'
RUX_register_application|RUX|tool.txt|ERROR: Could not register application 'ToolApp' for class 'SiteTool'!|RUX_register_application failed!
RUX_identify_application|RUX|tool.txt|ERROR: Could not identify application 'ToolApp' for class 'SiteTool'!|RUX_identify_application failed!
RUX_register_application|ITEMS|item.txt|ERROR: Could not register application 'GaugeTools'!|RUX_register_application failed!
RUX_identify_application|ITEMS|item.txt|ERROR: Could not identify application 'GaugeTools'!|RUX_identify_application failed!
CASES

# 2. Without a refusal the class's application is enabled once, and the line is uploaded.
rm -rf "$QV_DATA"
make_site --site-file tool_site.json
run_upload -m=RUX -i=tool.txt -cfg=tool.cfg
expect_rc 0
expect_in out.txt "Application 'ToolApp' enabled for class 'SiteTool'."
[ "$(count_class SiteTool)" = 1 ] || fail "the tool was not made"
run_upload -m=RUX -i=tool.txt -cfg=tool.cfg
expect_rc 0
expect_not_in out.txt "enabled"
echo "rux_register: ok"
