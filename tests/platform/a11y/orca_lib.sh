# Orca with a speech-dispatcher of our own whose only synthesiser writes each
# line it is given to a file: what is heard is what that file holds. Sourced
# after lib.sh; orca_start starts the game (before Orca, with accessibility
# off, as on a desktop where the screen reader is switched on later) and
# Orca, and leaves $pid, $main and the expect/said helpers. What was said at
# each moment goes to $RW_ARTIFACTS/$1 (orca_start TRANSCRIPT).

orca_start() {
for tool in orca speech-dispatcher dbus-send; do
    command -v "$tool" >/dev/null || rw_fail "$tool missing (scripts/setup installs it)"
done
# The game must find the bus by itself.
unset QT_LINUX_ACCESSIBILITY_ALWAYS_ON AT_SPI_BUS_ADDRESS QT_ACCESSIBILITY

said_file=$RW_WORK/speech/said.txt
transcript=$RW_ARTIFACTS/$1
mkdir -p "$RW_ARTIFACTS" "$RW_WORK/speech/conf/modules" "$RW_WORK/speech/run" "$RW_WORK/orca"
: >"$said_file"
: >"$transcript"

# What this case starts keeps its files to itself.
rw_own_services

rw_desktop

# As on a desktop: the accessibility bus runs, switched off.
[ "$(rw_a11y_switch)" = false ] || rw_fail "accessibility is already on before Orca: '$(rw_a11y_switch)'"

rw_start p
pid=$RW_PID
main=$(rw_wait_window "$pid" '^ZOVA v1\.1$')
rw_activate "$main"

# A speech-dispatcher whose synthesiser writes what it is given (its sound
# output, which it sets up all the same, goes nowhere: there is no card).
cat >"$RW_WORK/speech/conf/speechd.conf" <<EOF
LogLevel 3
LogDir "$RW_WORK/speech"
AudioOutputMethod "libao"
AddModule "written" "sd_generic" "written.conf"
DefaultModule written
EOF
cat >"$RW_WORK/speech/conf/modules/written.conf" <<EOF
GenericExecuteSynth "printf '%s\\\\n' \\'\$DATA\\' >> $said_file"
GenericLanguage "en" "en" "utf-8"
GenericLanguage "fr" "fr" "utf-8"
AddVoice "en" "MALE1" "en"
AddVoice "fr" "MALE1" "fr"
EOF
env "${RW_OWN_ENV[@]}" speech-dispatcher -s -t 0 -c unix_socket -S "$RW_WORK/speech/run/speechd.sock" -C "$RW_WORK/speech/conf" \
    -P "$RW_WORK/speech/pid" -L "$RW_WORK/speech" >"$RW_WORK/speechd.log" 2>&1 &
RW_PROGRAMS+=("$!")
rw_wait 10 "speech-dispatcher" test -S "$RW_WORK/speech/run/speechd.sock"

# Orca with settings of its own.
env "${RW_OWN_ENV[@]}" SPEECHD_ADDRESS="unix_socket:$RW_WORK/speech/run/speechd.sock" \
    orca -u "$RW_WORK/orca/prefs" --debug-file "$RW_WORK/orca-debug.log" >"$RW_WORK/orca.log" 2>&1 &
RW_PROGRAMS+=("$!")
orca_pid=$!
# Orca's log and the lines said are kept, failure or not; then the usual
# clean-up, which reads the exit code.
trap 'rc=$?; set +e; cp "$RW_WORK/orca-debug.log" "$said_file" "$RW_ARTIFACTS/" 2>/dev/null; (exit $rc); rw_cleanup' EXIT

lines_said() { wc -l <"$said_file"; }
said_since() { tail -n +"$(($1 + 1))" "$said_file"; }
said_matches() { said_since "$1" | grep -qE -- "$2"; }

# expect MOMENT REGEX [SECONDS]: something said since the last mark matches;
# what was said goes to the transcript, and a new mark is set.
mark=0
expect() {
    local moment=$1 regex=$2 secs=${3:-15}
    rw_wait_quietly "$secs" said_matches "$mark" "$regex" || {
        { echo "== $moment (expected /$regex/, not said)"; said_since "$mark"; } >>"$transcript"
        rw_fail "$moment: Orca did not say /$regex/; it said: $(said_since "$mark" | tr '\n' '|')"
    }
    sleep 1 # what follows the match at the same moment
    { echo "== $moment"; said_since "$mark"; } >>"$transcript"
    rw_log "$moment: $(said_since "$mark" | tr '\n' '|')"
    mark=$(lines_said)
}
set_mark() { mark=$(lines_said); }

# Orca ends at once when another Orca of the same user runs.
orca_started() { ! kill -0 "$orca_pid" 2>/dev/null || said_matches 0 'Screen reader on'; }
rw_wait 60 "Orca to start" orca_started
kill -0 "$orca_pid" 2>/dev/null || rw_fail "Orca ended at start: $(tail -n 3 "$RW_WORK/orca.log" | tr '\n' ' ')"
expect "Orca starts" 'Screen reader on'
orca_switched_on() { [ "$(rw_a11y_switch)" = true ]; }
rw_wait 5 "Orca switching accessibility on" orca_switched_on


# The game joins the bus by itself.
rw_wait 20 "the game on the accessibility bus after Orca switched it on" rw_on_a11y_bus ZOVA
}
