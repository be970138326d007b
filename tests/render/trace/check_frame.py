#!/usr/bin/env python3
"""Checks the last frame of an apitrace dump against a list of expected steps.

    check_frame.py STEPS_FILE DUMP_FILE      check; exit 1 with the reason
    check_frame.py --show DUMP_FILE [N]      print frame N (default: last)

The dump is `apitrace dump --arg-names=no`. Every call becomes one line
without argument names; a glBegin ... glEnd block becomes `triangles(N)`.
The steps (see common.steps for the notation) are matched against the whole
last frame, from the call after the previous swap to the swap itself, or
against the frame the steps name (frame 1 holds the start-up as well). On top
of the steps, every frame of the trace must balance its matrix pushes and
pops, and the HUD's text is read back from the glyph textures it binds.
"""
import re
import sys
from pathlib import Path

# The files in the order the program loads them at start-up; the n-th
# texture name created then belongs to the n-th file.
TEXTURE_FILES = ["terrain_1024c.png", "stars24.png", "phong.png", "sun32.png",
                 "red128.png", "ltblue28.png", "horizon_a.png", "vexo-top.png",
                 "cloud256_4.png", "weapon1.png", "logo.png"] + \
                [f"txt-{code}.png" for code in range(33, 91)]

NUMBER = r"-?(?:[0-9][0-9.]*(?:e[-+]?[0-9]+)?|nan|inf)"
UNSIGNED = r"(?:[0-9][0-9.]*(?:e[-+]?[0-9]+)?|nan|inf)"
CALL = re.compile(r"^(\d+) (\w+)\((.*)\)(?: = .*)?$")


def read_dump(path):
    """Returns (frames, textures): frames as lists of (call number, line),
    textures as the names created by glGenTextures, in order."""
    frames, frame, textures, vertices = [], [], [], None
    for raw in Path(path).read_text(errors="replace").splitlines():
        m = CALL.match(raw)
        if not m:
            continue
        number, name, args = int(m.group(1)), m.group(2), m.group(3)
        if name == "glBegin":
            vertices, mode, begin = 0, args, number
            continue
        if vertices is not None:
            if name.startswith("glVertex"):
                vertices += 1
            elif name == "glEnd":
                line = f"triangles({vertices // 3})" if mode == "GL_TRIANGLES" \
                    else f"glBegin({mode}) {vertices} vertices"
                frame.append((begin, line))
                vertices = None
            continue
        if name == "glGenTextures":
            textures += re.findall(r"\d+", args.split(",", 1)[1])
        if name.startswith("glX") and name != "glXSwapBuffers":
            continue
        frame.append((number, f"{name}({args})"))
        if name == "glXSwapBuffers":
            frames.append(frame)
            frame = []
    return frames, textures


def joined(pieces, before=""):
    return before + "".join(regex for _, regex, _ in pieces)


def first_break(pieces, text, before=""):
    """Where the frame leaves the steps: (source of the step, position in
    text). The longest run of leading steps that still matches names the
    step; when the frame goes on into a group (a particle, say) that ends
    there, the step inside it that breaks is the better answer."""
    def matches(k):
        try:
            return re.match(joined(pieces[:k], before), text)
        except re.error:  # a name bound again inside a group
            return None
    if not matches(0):
        return None
    low, high = 0, len(pieces)
    while low < high:
        mid = (low + high + 1) // 2
        low, high = (mid, high) if matches(mid) else (low, mid - 1)
    end = matches(low).end()
    best = (pieces[low][0] if low < len(pieces) else None, end)
    groups = [low] if low < len(pieces) and pieces[low][2] else []
    for k in range(low - 1, -1, -1):
        if not pieces[k][2]:
            break
        groups.append(k)
    for k in groups:
        for alternative in pieces[k][2]:
            inner = first_break(alternative, text, joined(pieces[:low], before))
            if inner and inner[0] and inner[1] > best[1]:
                best = inner
    return best


def swap_line(line):
    return "glXSwapBuffers()" if line.startswith("glXSwapBuffers(") else line


class Steps:
    """The steps file turned into one regular expression over the frame's
    lines, kept as a list of top-level pieces for the failure message."""

    def __init__(self, path, textures):
        self.textures = textures
        self.macros, self.hud, self.values, self.bound = {}, None, [], set()
        self.frame = 0  # the last
        lines = self.read(Path(path).parent / "common.steps") + self.read(Path(path))
        self.pieces = []  # the top-level steps and groups, see parse
        self.parse(self.expand(lines), self.pieces)

    def read(self, path):
        out, define = [], None
        for number, text in enumerate(path.read_text().splitlines(), 1):
            text = text.split("  #")[0].strip()
            if not text or text.startswith("#"):
                continue
            source = (f"{path.name}:{number}", text)
            if text.startswith("define "):
                define = self.macros.setdefault(text.split()[1], [])
            elif text == "end":
                define = None
            elif define is not None:
                define.append(source)
            elif text.startswith("frame "):
                self.frame = int(text.split()[1])
            elif text.startswith("hud "):
                self.hud = text[4:]
            elif text.startswith("hud-value "):
                label, name, offset = text.split()[1:]
                self.values.append((label, name, float(offset)))
            else:
                out.append(source)
        return out

    def expand(self, lines, within=""):
        out = []
        for where, text in lines:
            if text.startswith("@"):
                if text[1:] not in self.macros:
                    sys.exit(f"{where}: no steps called {text}")
                out += self.expand(self.macros[text[1:]], f" in {text} at {where}{within}")
            else:
                out.append((where + within, text))
        return out

    def parse(self, lines, pieces):
        """Each piece is (source, regex, alternatives): a call has no
        alternatives, a group the lists of pieces inside it."""
        stack = [(None, [pieces])]
        for where, text in lines:
            if text == "(":
                stack.append(((where, text), [[]]))
            elif text == "|":
                stack[-1][1].append([])
            elif text in (")", ")*", ")+", ")?"):
                opening, alternatives = stack.pop()
                regex = "(?:" + "|".join(joined(a) for a in alternatives) + ")" + text[1:]
                stack[-1][1][-1].append((opening, regex, alternatives))
            else:
                stack[-1][1][-1].append(((where, text), self.call(text) + r"\n", None))
        if len(stack) != 1:
            sys.exit(f"{stack[-1][0][0]}: group not closed")

    def call(self, text):
        """One call pattern: literal text with % (any number), * (anything),
        $name (a number, the same wherever it appears), -$name (its negative),
        {file.png} (the texture loaded from that file) and {glyph} (any glyph
        texture)."""
        out = ""
        for token in re.split(r"(-?\$\w+|\{[\w.-]+\}|%|\*)", text):
            if token == "%":
                out += NUMBER
            elif token == "*":
                out += r"[^\n]*"
            elif token.startswith("{"):
                files = [f for f in TEXTURE_FILES if f.startswith("txt-")] \
                    if token == "{glyph}" else [token[1:-1]]
                names = [self.textures[TEXTURE_FILES.index(f)] for f in files]
                out += "(?:" + "|".join(names) + ")"
            elif "$" in token:
                negated, name = token.startswith("-"), token.lstrip("-$")
                if name not in self.bound:
                    if negated:
                        sys.exit(f"-${name} before ${name} binds it")
                    self.bound.add(name)
                    out += f"(?P<{name}_minus>-)?(?P<{name}>{UNSIGNED})"
                else:
                    signs = ("", "-") if negated else ("-", "")
                    out += f"(?({name}_minus){signs[0]}|{signs[1]})(?P={name})"
            else:
                out += re.escape(token)
        return out


def matrix_balance(frames):
    for index, frame in enumerate(frames, 1):
        depth, mode = {}, "GL_MODELVIEW"
        for number, line in frame:
            if line.startswith("glMatrixMode("):
                mode = line[13:-1]
            elif line == "glPushMatrix()":
                depth[mode] = depth.get(mode, 0) + 1
            elif line == "glPopMatrix()":
                depth[mode] = depth.get(mode, 0) - 1
                if depth[mode] < 0:
                    return f"frame {index}: call {number} pops the {mode} stack below its level at the frame's start"
        left = {m: d for m, d in depth.items() if d}
        if left:
            return f"frame {index} ends with unbalanced matrix stacks: {left} pushes left"
    return None


def hud_text(frame, glyphs):
    """The HUD line as drawn: each top-level push of a text string is one
    character, its glyph from the texture bound inside it, or a space."""
    start = next((i for i in range(len(frame) - 1)
                  if frame[i][1] == "glDisable(GL_DEPTH_TEST)"
                  and frame[i + 1][1] == "glDisable(GL_LIGHTING)"), None)
    if start is None:
        return None
    text, depth, char = "", 0, None
    for _, line in frame[start:]:
        if line == "glPushMatrix()":
            depth += 1
            if depth == 1:
                char = " "
        elif line == "glPopMatrix()":
            depth -= 1
            if depth == 0:
                text += char
        elif line.startswith("glBindTexture(") and depth == 2:
            name = line.split(", ")[1].rstrip(")")
            char = glyphs.get(name, "?")
    return text


def check(steps_path, dump_path):
    frames, textures = read_dump(dump_path)
    if len(frames) < 3:
        return f"only {len(frames)} frames were traced"
    if len(textures) != len(TEXTURE_FILES):
        return f"{len(textures)} textures were created at start-up, not {len(TEXTURE_FILES)}"
    problem = matrix_balance(frames)
    if problem:
        return problem
    steps = Steps(steps_path, textures)
    frame = frames[steps.frame - 1 if steps.frame else -1]
    lines = [swap_line(line) + "\n" for _, line in frame]
    text = "".join(lines)
    match = re.fullmatch(joined(steps.pieces), text)
    if not match:
        source, end = first_break(steps.pieces, text)
        at = text[:end].count("\n")
        found = "".join(f"\n    {n}: {line}" for n, line in frame[at:at + 4]) or " the end of the frame"
        if not source:
            return f"the frame goes on after the last step:{found}"
        return f"{source[0]}: step `{source[1]}` does not match; the frame has:{found}"
    glyphs = {textures[TEXTURE_FILES.index(f"txt-{c}.png")]: chr(c) for c in range(33, 91)}
    hud = hud_text(frame, glyphs)
    print(f"HUD: {hud}")
    if steps.hud and not (hud and re.fullmatch(steps.hud, hud)):
        return f"the HUD reads {hud!r}, not /{steps.hud}/"
    for label, name, offset in steps.values:
        shown = re.search(re.escape(label) + r":(-?[0-9]+\.[0-9])", hud)
        value = float(match.group(name)) * (-1 if match.group(name + "_minus") else 1) + offset
        if not shown or abs(float(shown.group(1)) - value) > 0.0501:
            return f"the HUD shows {label} {shown and shown.group(1)}, the frame draws {value:.3f}"
    which = f"frame {steps.frame}" if steps.frame else "last frame"
    print(f"{len(frames)} frames, {which}: {len(frame)} calls match {Path(steps_path).name}")
    return None


def main():
    if sys.argv[1] == "--show":
        frames, _ = read_dump(sys.argv[2])
        frame = frames[int(sys.argv[3]) - 1 if len(sys.argv) > 3 else -1]
        print("".join(f"{n} {swap_line(line)}\n" for n, line in frame), end="")
        return 0
    problem = check(sys.argv[1], sys.argv[2])
    if problem:
        print(f"FAIL: {problem}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
