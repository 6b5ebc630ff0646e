#!/usr/bin/env bash
# Renders the game's sound effects and music loops into data/audio/ with sox.
# Every sound is synthesized here from the recipes below, so editing a line and
# re-running the script is how a sound changes; the OGG files are checked in
# and the build never needs sox. Usage: tools/audio/make_sounds.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="$here/../../data/audio"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out/sfx" "$out/music"
RATE=22050

# sfx NAME SYNTH-AND-EFFECTS...: one mono effect from a sox "-n" recipe.
sfx() {
    local name="$1"; shift
    sox -q -n -r "$RATE" -c 1 "$tmp/$name.wav" "$@"
    sox -q "$tmp/$name.wav" -C 2 "$out/sfx/$name.ogg"
}

# note FILE SECONDS FREQ [SHAPE] [VOLUME]: one plucked note for the music.
note() {
    sox -q -n -r "$RATE" -c 1 "$1" synth "$2" "${4:-triangle}" "$3" fade 0.005 "$2" "$(echo "$2 * 0.7" | bc -l)" vol "${5:-0.35}"
}

# melody NAME BEAT SHAPE FREQ...: a loop of equal notes; 0 is a rest. The loop has
# no fade at its ends so it repeats without a gap.
melody() {
    local name="$1" beat="$2" shape="$3"; shift 3
    local parts=() i=0
    for f in "$@"; do
        if [ "$f" = 0 ]; then
            sox -q -n -r "$RATE" -c 1 "$tmp/${name}_$i.wav" trim 0 "$beat"
        else
            note "$tmp/${name}_$i.wav" "$beat" "$f" "$shape"
        fi
        parts+=("$tmp/${name}_$i.wav"); i=$((i + 1))
    done
    sox -q "${parts[@]}" "$tmp/${name}_line.wav"
}

# music NAME BASS-LINE-FILE LEAD-LINE-FILE: both lines mixed into one loop.
music() {
    sox -q -m "$2" "$3" "$tmp/$1.wav" norm -3
    sox -q "$tmp/$1.wav" -C 1 "$out/music/$1.ogg"
}

# ---- Interface ----------------------------------------------------------------------------------
sfx ui_click        synth 0.05 square 1400 fade 0 0.05 0.04 vol 0.3
sfx ui_highlight    synth 0.04 sine 2200 fade 0 0.04 0.03 vol 0.25
sfx ui_back         synth 0.09 sine 900:500 fade 0 0.09 0.07 vol 0.4
sfx ui_open         synth 0.14 sine 500:1100 fade 0 0.14 0.08 vol 0.4
sfx ui_close        synth 0.14 sine 1100:500 fade 0 0.14 0.08 vol 0.4
sfx ui_toggle_next  synth 0.06 triangle 1200:1600 fade 0 0.06 0.04 vol 0.35
sfx ui_toggle_prev  synth 0.06 triangle 1600:1200 fade 0 0.06 0.04 vol 0.35
sfx ui_pause        synth 0.25 sine 700:350 fade 0 0.25 0.15 vol 0.45 lowpass 2000
sfx ui_unpause      synth 0.25 sine 350:700 fade 0 0.25 0.15 vol 0.45 lowpass 2000
sfx ui_reward       synth 0.5 sine 660 sine 990 fade 0 0.5 0.35 vol 0.35 tremolo 18 40
sfx ui_confirm      synth 0.18 triangle 880 fade 0 0.18 0.12 vol 0.4 echo 0.8 0.6 40 0.4
sfx ui_error        synth 0.18 square 180 fade 0 0.18 0.08 vol 0.25
sfx ui_level_up     synth 0.6 triangle 440:1320 fade 0 0.6 0.3 vol 0.4 chorus 0.7 0.9 55 0.4 0.25 2 -t

# ---- Dialogue -----------------------------------------------------------------------------------
sfx dialog_enter    synth 0.2 sine 400:800 fade 0 0.2 0.1 vol 0.35
sfx dialog_line     synth 0.04 triangle 1000 fade 0 0.04 0.03 vol 0.25
sfx dialog_exit     synth 0.2 sine 800:400 fade 0 0.2 0.1 vol 0.35
sfx voice_blip      synth 0.3 sawtooth 220:260 fade 0.02 0.3 0.15 vol 0.2 lowpass 900 tremolo 9 60
sfx voice_hum       synth 0.35 triangle 300:240 fade 0.02 0.35 0.2 vol 0.25 lowpass 1200 tremolo 6 50

# ---- Turns, selection, moves --------------------------------------------------------------------
sfx turn_player     synth 0.35 triangle 523 triangle 659 fade 0 0.35 0.2 vol 0.35 echo 0.8 0.7 60 0.3
sfx turn_enemy      synth 0.35 triangle 349 triangle 415 fade 0 0.35 0.2 vol 0.35 echo 0.8 0.7 60 0.3
sfx select_player   synth 0.08 sine 1047 fade 0 0.08 0.06 vol 0.35
sfx select_enemy    synth 0.08 sine 622 fade 0 0.08 0.06 vol 0.35
sfx move_click      synth 0.05 pinknoise fade 0 0.05 0.04 vol 0.4 highpass 1500
sfx end_turn        synth 0.3 sine 660:330 fade 0 0.3 0.2 vol 0.35
sfx undo            synth 0.2 sine 900:450 sine 450:225 fade 0 0.2 0.15 vol 0.3 reverse

# ---- Ball ---------------------------------------------------------------------------------------
sfx ball_pickup     synth 0.12 sine 300:600 fade 0 0.12 0.08 vol 0.45
sfx ball_throw      synth 0.22 pinknoise fade 0.02 0.22 0.18 vol 0.6 bandpass 900 400
sfx ball_throw_crit synth 0.3 pinknoise fade 0.02 0.3 0.2 vol 0.7 bandpass 1400 600 overdrive 6
sfx ball_catch      synth 0.08 brownnoise fade 0 0.08 0.06 vol 0.8 lowpass 800
sfx bounce_floor    synth 0.09 brownnoise fade 0 0.09 0.08 vol 0.9 lowpass 400
sfx bounce_stone    synth 0.08 whitenoise fade 0 0.08 0.07 vol 0.5 bandpass 2500 800
sfx bounce_wood     synth 0.1 sine 220 brownnoise fade 0 0.1 0.09 vol 0.6 bandpass 500 300
sfx bounce_grass    synth 0.1 pinknoise fade 0 0.1 0.09 vol 0.5 lowpass 600
sfx bounce_wall     synth 0.12 sine 160:90 fade 0 0.12 0.1 vol 0.7
sfx ball_hit_soft   synth 0.1 brownnoise fade 0 0.1 0.09 vol 0.6 lowpass 500
sfx aim_start       synth 0.1 sine 600:900 fade 0 0.1 0.06 vol 0.3
sfx aim_stop        synth 0.1 sine 900:600 fade 0 0.1 0.06 vol 0.3
sfx critical_loop   synth 1.0 sine 440 sine 447 vol 0.2 tremolo 8 70
sfx predicted_hit   synth 0.06 square 1760 fade 0 0.06 0.04 vol 0.2
sfx predicted_catch synth 0.06 sine 1320 fade 0 0.06 0.04 vol 0.25
sfx ball_flight     synth 1.0 pinknoise vol 0.25 bandpass 700 300

# ---- Damage and knock-outs ----------------------------------------------------------------------
sfx hit_ally        synth 0.25 sawtooth 300:150 fade 0 0.25 0.2 vol 0.35 overdrive 10
sfx hit_enemy       synth 0.25 square 500:200 fade 0 0.25 0.2 vol 0.3 overdrive 8
sfx ko_ally         synth 0.7 sawtooth 400:80 fade 0 0.7 0.5 vol 0.35 lowpass 1500
sfx ko_enemy        synth 0.7 square 700:120 fade 0 0.7 0.5 vol 0.3 lowpass 2500
sfx pawn_removed    synth 0.4 sine 900:200 fade 0 0.4 0.3 vol 0.35 phaser 0.8 0.74 3 0.4 0.5 -t
sfx danger_pulse    synth 0.5 sine 60 fade 0 0.5 0.3 vol 0.7 tremolo 2 90
sfx calm_chime      synth 0.3 sine 880 fade 0 0.3 0.25 vol 0.15

# ---- Footsteps ----------------------------------------------------------------------------------
sfx step_grass      synth 0.07 pinknoise fade 0 0.07 0.06 vol 0.35 lowpass 900
sfx step_concrete   synth 0.05 whitenoise fade 0 0.05 0.045 vol 0.3 bandpass 1800 900
sfx step_wood       synth 0.06 brownnoise sine 180 fade 0 0.06 0.05 vol 0.4 bandpass 400 200

# ---- Abilities and effects ----------------------------------------------------------------------
sfx ability_charge  synth 0.6 sawtooth 200:800 fade 0.05 0.6 0.1 vol 0.25 lowpass 3000
sfx ability_zap     synth 0.25 whitenoise fade 0 0.25 0.2 vol 0.4 bandpass 3000 1500 tremolo 40 80
sfx ability_whoosh  synth 0.35 pinknoise fade 0.05 0.35 0.25 vol 0.6 bandpass 1200 800
sfx ability_shield  synth 0.4 sine 330 sine 495 fade 0 0.4 0.3 vol 0.35 chorus 0.7 0.9 55 0.4 0.25 2 -t
sfx ability_teleport synth 0.4 sine 200:1600 fade 0 0.4 0.2 vol 0.3 phaser 0.8 0.74 3 0.4 0.5 -t
sfx ability_spawn   synth 0.35 triangle 200:500 brownnoise fade 0 0.35 0.25 vol 0.4
sfx ability_despawn synth 0.35 triangle 500:200 brownnoise fade 0 0.35 0.25 vol 0.4
sfx ability_on      synth 0.12 square 700:1100 fade 0 0.12 0.08 vol 0.25
sfx ability_off     synth 0.12 square 1100:700 fade 0 0.12 0.08 vol 0.25
sfx ability_hook    synth 0.2 sawtooth 1200:400 fade 0 0.2 0.15 vol 0.25
sfx ability_heal    synth 0.5 sine 523:1046 fade 0 0.5 0.3 vol 0.3 tremolo 12 30
sfx ability_trap    synth 0.25 square 150 brownnoise fade 0 0.25 0.2 vol 0.35
sfx ability_gift    synth 0.4 triangle 784 triangle 1175 fade 0 0.4 0.3 vol 0.3 echo 0.8 0.6 50 0.4
sfx ability_impact  synth 0.3 brownnoise sine 80 fade 0 0.3 0.25 vol 0.9 overdrive 10
sfx ability_hold    synth 1.0 sine 220 sine 223 vol 0.2 tremolo 5 40
sfx ability_beam    synth 1.0 sawtooth 110 vol 0.15 lowpass 800 tremolo 11 50
sfx memoria_chime   synth 0.6 sine 1568 sine 2093 fade 0 0.6 0.5 vol 0.2 echo 0.8 0.7 80 0.4
sfx tile_effect     synth 0.3 sine 660:880 fade 0 0.3 0.2 vol 0.3

# ---- Camera, slow motion, bosses, match end -----------------------------------------------------
sfx board_rotate    synth 1.0 brownnoise vol 0.3 lowpass 300
sfx slowmo_in       synth 0.4 sine 400:100 fade 0 0.4 0.2 vol 0.4 lowpass 1000
sfx slowmo_out      synth 0.3 sine 100:400 fade 0 0.3 0.15 vol 0.4 lowpass 1000
sfx boss_aura       synth 2.0 sawtooth 55 sawtooth 55.8 vol 0.15 lowpass 400
sfx boss_transition synth 1.2 sawtooth 80:40 brownnoise fade 0.1 1.2 0.6 vol 0.4 lowpass 900
sfx merge_rise      synth 1.0 sine 200:1200 fade 0.2 1.0 0.2 vol 0.3 chorus 0.7 0.9 55 0.4 0.25 2 -t
sfx merge_burst     synth 0.8 whitenoise sine 600 fade 0 0.8 0.7 vol 0.4 lowpass 3000
sfx inquisitive     synth 0.3 triangle 500:800 fade 0 0.3 0.2 vol 0.3 tremolo 7 40
sfx match_won       synth 0.9 triangle 523:1046 fade 0 0.9 0.4 vol 0.35 echo 0.8 0.7 90 0.4
sfx match_lost      synth 1.0 triangle 392:196 fade 0 1.0 0.5 vol 0.35 echo 0.8 0.7 90 0.4
sfx progress_loop   synth 1.0 triangle 880 vol 0.12 tremolo 16 60
sfx prop_hit        synth 0.12 brownnoise fade 0 0.12 0.1 vol 0.6 bandpass 350 200
sfx prop_bump       synth 0.08 pinknoise fade 0 0.08 0.07 vol 0.4 lowpass 700

# ---- Music loops (four bars at 112 beats a minute) ----------------------------------------------
b=0.268
melody lobby_bass $b sine 131 0 196 0 175 0 196 0 147 0 220 0 175 0 196 0
melody lobby_lead $b triangle 523 659 784 659 698 0 659 587 587 698 880 698 659 0 587 523
music music_lobby "$tmp/lobby_bass_line.wav" "$tmp/lobby_lead_line.wav"
melody match_bass $b square 110 110 0 110 131 131 0 131 98 98 0 98 123 123 0 147
melody match_lead $b triangle 440 0 523 0 494 0 440 392 440 0 523 587 659 0 587 0
music music_match "$tmp/match_bass_line.wav" "$tmp/match_lead_line.wav"
melody intro_bass 0.4 sine 98 0 98 0 110 0 110 0 123 0 123 0 147 0 147 0
melody intro_lead 0.4 triangle 392 0 440 0 494 0 523 0 587 0 523 0 494 0 440 0
music music_intro "$tmp/intro_bass_line.wav" "$tmp/intro_lead_line.wav"
melody tense_bass 0.2 square 82 82 82 0 87 87 87 0 82 82 82 0 98 98 92 0 82 82 82 0 87 87 87 0 110 110 104 0 98 0 92 0
melody tense_lead 0.2 sawtooth 330 0 0 349 0 0 330 0 392 0 0 370 0 0 349 0 330 0 0 349 0 0 440 0 415 0 0 392 0 0 370 0
music music_tension "$tmp/tense_bass_line.wav" "$tmp/tense_lead_line.wav"

du -sh "$out"
