# What the program should show, drawn by skavo-render, and how alike a
# screenshot is to it. Shared by the end-to-end scripts that compare the real
# program's views with the display-free renderer's frames. Source it after
# shell_support.bash; the caller sets build (a Linux build with skavo-render
# and its data), box (the picture's place on the screenshots, WxH+X+Y) and
# defines problem TEXT (a failed check).

# --- What the program should show, drawn by skavo-render ------------------

# The look: a mouse move of look_dx,look_dy pixels in look_steps equal steps.
# The reference frames are those of the same move times each factor in
# look_factors (1 is the true one), one after another in one timeline; the
# start at rest is the frame before the first move (not the first frame,
# which the start-up light colours make brighter).
look_dx=100
look_dy=40
look_steps=4
look_factors=(0.5 0.8 1 1.25 2 2.5)
rest_frame=1960

# render_references: the frames in $work/render/frame-MMMMMM.png; the frame
# of factor F is $work/render/F.png, the start $work/render/rest.png.
render_references() {
    local at=$rest_frame moves=() time=2000 total_x=0 total_y=0 factor x y
    {
        echo "period 40"
        for factor in "${look_factors[@]}"; do
            x=$(awk -v f="$factor" -v d="$look_dx" 'BEGIN { printf "%d", f * d }')
            y=$(awk -v f="$factor" -v d="$look_dy" 'BEGIN { printf "%d", f * d }')
            echo "$time move $((x - total_x)) $((y - total_y))"
            total_x=$x
            total_y=$y
            moves+=("$factor:$((time + 40))")
            at="$at,$((time + 40))"
            time=$((time + 200))
        done
        echo "end $time"
    } >"$work/look.timeline"
    "$build/tools/render/skavo-render" --at "$at" --data "$build/data" "$work/look.timeline" "$work/render" \
        >"$work/render.log" 2>&1 || fail "skavo-render failed: $(cat "$work/render.log")"
    cp "$work/render/frame-$(printf %06d "$rest_frame").png" "$work/render/rest.png"
    for factor in "${moves[@]}"; do
        cp "$work/render/frame-$(printf %06d "${factor#*:}").png" "$work/render/${factor%%:*}.png"
    done
}

# --- Likeness ---------------------------------------------------------------

# view_likeness SHOT BOX REFERENCE: how alike the scene (above the HUD line)
# of the picture in BOX of SHOT, brought back to 800x600, is to the
# REFERENCE frame: their normalised cross-correlation, 1 for the same
# picture. Both are taken in grey and averaged down to 200x138 first: the
# comparison is about where things are, not about the last bit of a 16-bit
# colour or the scaling's filter.
view_likeness() {
    convert "$1" -crop "$2" +repage -resize '800x600!' -crop 800x550+0+0 +repage \
        -colorspace gray -resize '200x138!' \
        "$work/likeness-a.png" &&
        convert "$3" -crop 800x550+0+0 +repage -colorspace gray -resize '200x138!' "$work/likeness-b.png" &&
        compare -metric NCC "$work/likeness-a.png" "$work/likeness-b.png" null: 2>&1
}

# A view is the rendered view it is likest among the start at rest and the
# moves times each factor: on a 16-bit Xvfb the program's start view and
# its view after the move were 0.996 like their own frames, and 0.949 and
# 0.942 like the moves 0.8 and 1.25 times as long. Its likeness must also
# reach `alike`, so that a picture unlike all of them fails too. (Under
# mutter the craft's glow alone took the start view down to 0.973 once.)
alike=0.95

# likest SHOT LABEL: the likeness of the view in $box of SHOT to each
# rendered view, printed; the likest one's name in $likest (rest, or a
# factor) and its likeness in $likest_value, each one's in likeness_of.
declare -A likeness_of
likest() {
    local name likeness
    likest=none
    likest_value=-1
    for name in rest "${look_factors[@]}"; do
        likeness=$(view_likeness "$1" "$box" "$work/render/$name.png")
        likeness_of[$name]=$likeness
        if awk -v a="$likeness" -v b="$likest_value" 'BEGIN { exit !(a > b) }'; then
            likest=$name
            likest_value=$likeness
        fi
    done
    echo "$2: likeness to the rendered start at rest ${likeness_of[rest]}, to the move times" \
        "$(for name in "${look_factors[@]}"; do printf '%s: %s, ' "$name" "${likeness_of[$name]}"; done)likest: $likest"
}

# view_name NAME: a rendered view in words.
view_name() {
    if [ "$1" = rest ]; then
        echo "the start at rest"
    else
        echo "a move of $1 times $look_dx,$look_dy px ($(awk -v f="$1" 'BEGIN { printf "%.2f", 0.18 * f }') degrees a pixel)"
    fi
}

# check_view SHOT LABEL WHAT EXPECTED: the view in $box of SHOT (WHAT, in
# words) is the rendered view EXPECTED (rest or 1).
check_view() {
    likest "$1" "$2: $3"
    if [ "$likest" = "$4" ] && atLeast "$likest_value" "$alike"; then
        return
    elif atLeast "$likest_value" "$alike"; then
        problem "$2: $3 is the rendered view of $(view_name "$likest") (likeness $likest_value)," \
            "not of $(view_name "$4") (likeness ${likeness_of[$4]})"
    else
        problem "$2: $3 is none of the rendered views (likeness to $(view_name "$4") ${likeness_of[$4]};" \
            "the likest, $(view_name "$likest"), $likest_value; needs $alike)"
    fi
}

# check_start_view SHOT LABEL: the start view is the rendered start.
check_start_view() {
    check_view "$1" "$2" "the start view" rest
}

# check_look SHOT LABEL: the view after the mouse move is the rendered view
# of that move (0.18 degrees a pixel).
check_look() {
    check_view "$1" "$2" "the view after a mouse move of $look_dx,$look_dy px" 1
}
