#!/usr/bin/env python3
"""Writes the template folder DefaultData: the template profile of each kind of device, the
light-mode lists ("default_light.json"), the light config ("vorma_light.config"), the four
recoil templates ("ShootData_<gun>.Shoot") and the palette window's swatches
("color_option_info.config").

Every value here that the formats leave open is ours and lives in this file only: mode codes,
mode names (language keys), default lighting, key repeat, polling rates, DPI stages, pointer
settings, correction presets, headset audio defaults and recoil patterns. The device simulator
takes its mode codes from "default_light.json", so a change here reaches both sides.

Run from anywhere:  python3 profiles/templates/make_default_data.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "DefaultData")

# ---- device kinds (folder name, LED count, key count), in device-kind-index order -----------
KINDS = [
    ("keyboard", 170, 170),  # kind 0
    ("mouse", 15, 11),       # kind 1
    ("MousePad", 15, 0),     # kind 2
    ("HD", 13, 0),           # kind 3
]

# ---- light modes: (language key of the name, visible, device code) -----------------------
# The position of an entry is the program's mode number. The keyboard writes 254 for modes 29
# and 30 whatever their entry says; giving them 254 here lets a read-back of 254 find mode 29.
# The other codes are ours: the mode number itself, one code per mode.
KEYBOARD_MODES = [
    ("light_mode_user_effect", False), ("light_mode_column_wave", True), ("light_mode_column_flow", True),
    ("light_mode_sweep_wave", True), ("light_mode_spectrum", True), ("light_mode_breathing", True),
    ("light_mode_static", True), ("light_mode_key_fade", True), ("light_mode_reactive_ripple", True),
    ("light_mode_reactive", True), ("light_mode_random_sparkle", True), ("light_mode_colour_cycle", True),
    ("light_mode_row_wave", True), ("light_mode_centre_ripple", True), ("light_mode_scripted_ripple", True),
    ("light_mode_twinkle_fast", True), ("light_mode_edge_ripple", True), ("light_mode_preset_colour", True),
    ("light_mode_ring_wave", True), ("light_mode_user_effect", False), ("light_mode_custom", True),
    ("light_mode_key_runner", True), ("light_mode_twinkle", True), ("light_mode_flash", True),
    ("light_mode_scan_trail", True), ("light_mode_key_fade_trail", True),
    ("light_mode_breathing_four_colours", True), ("light_mode_flash_four_colours", True),
    ("light_mode_off", True), ("light_mode_audio", True), ("light_mode_sync_colour", True),
]
KEYBOARD_STREAMED_CODE = 254
MOUSE_MODES = [
    ("light_mode_wave", True), ("light_mode_spectrum", True), ("light_mode_breathing", True),
    ("light_mode_static", True), ("light_mode_flash", True), ("light_mode_group_chase", True),
    ("light_mode_pulse", True), ("light_mode_breathing_four_colours", True),
    ("light_mode_flash_four_colours", True), ("light_mode_off", True),
]
# The mouse pad and the headset share their mode table; mode 5 plays user light effects.
PAD_AND_HEADSET_MODES = [
    ("light_mode_wave", True), ("light_mode_spectrum", True), ("light_mode_breathing", True),
    ("light_mode_static", True), ("light_mode_flash", True), ("light_mode_user_effect", False),
    ("light_mode_led_chase", True), ("light_mode_group_chase", True), ("light_mode_off", True),
]


def mode_list(modes, streamed=()):
    return [{"LightName": name, "visible": visible, "value": KEYBOARD_STREAMED_CODE if i in streamed else i}
            for i, (name, visible) in enumerate(modes)]


# ---- lighting defaults --------------------------------------------------------------------
def light_info(mode):
    return {"SelectItem": mode, "Light": 4, "Speed": 2, "Fx": 1, "MultiColor": 1, "Red": 255, "Green": 0,
            "Blue": 0, "ZZCCLedMode": 0, "CustomGroup": 0, "OldLedmode": mode}


AUDIO_LIGHT_INFO = {"AudioMode": 0, "BkColorR": 0, "BkColorG": 0, "BkColorB": 255, "FgColorR": 255,
                    "FgColorG": 0, "FgColorB": 0, "7ColorFlags": 1, "ColorTypeFlags": 1}
DEFAULT_MODE = {"keyboard": 1, "mouse": 0, "MousePad": 0, "HD": 0}
# 255 is no per-key effect: the LED follows the device's mode.
LED_ENTRY = {"LEDREGMode": 255, "LEDBrightness": 4, "LEDSpeed": 2, "LEDDirection": 0, "LEDMultiColor": 0,
             "red": 255, "green": 255, "blue": 255}

# ---- keyboard -----------------------------------------------------------------------------
def keyboard_default_functions():
    """The default function (code, p1, p2) of each of the 170 key positions."""
    f = [(0x20, 0, 0)] * 170
    def usages(first, values):
        for i, u in enumerate(values):
            f[first + i] = (0x20, 0, u)
    usages(0, [41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72])
    f[16], f[17] = (0xA0, 27, 0), (0xA0, 36, 0)
    usages(21, [53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 73, 74, 75, 83, 84])
    usages(40, [85, 86, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 95])
    usages(60, [96, 97, 50, 57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 40, 92, 93, 94, 138])
    usages(80, [139, 144, 145, 136])
    f[84] = (0x20, 2, 0)
    usages(85, [29, 27, 6, 25, 5, 17, 16, 54, 55, 56])
    f[95] = (0x20, 32, 0)
    usages(96, [82, 89, 90, 91, 135, 137, 100, 133])
    f[105], f[106], f[107] = (0x20, 1, 0), (0x20, 8, 0), (0x20, 4, 0)
    usages(108, [44])
    f[109], f[110] = (0x20, 64, 0), (0xA0, 1, 0)
    usages(111, [101])
    f[112] = (0x20, 16, 0)
    usages(113, [80, 81, 79, 98, 99, 88, 87])
    for i in range(5):
        f[120 + i] = (0xD0, 162, i + 1)
    f[125] = (0x20, 128, 0)
    return f


KEYBOARD_SYSTEM_STAGES = {"Repeat": 31, "RepeatDelay": 1, "Key6Flag": 0, "PollingRate": 0, "WFlag": 0,
                          "WinFlag": 0}
# Custom per-key colour layouts of light mode 20: one colour per group, every key alike.
KEYBOARD_CUSTOM_GROUPS = [(255, 255, 255), (255, 0, 0), (0, 0, 255)]

# ---- mouse --------------------------------------------------------------------------------
MOUSE_BUTTON_FUNCTIONS = [(0x10, 0x01, 0), (0x10, 0x02, 0), (0x10, 0x04, 0), (0x10, 0x10, 0), (0x10, 0x08, 0),
                          (0x13, 0x01, 0), (0x13, 0x02, 0), (0x13, 0x03, 0), (0xA0, 0x1B, 0), (0x16, 0x90, 0x01),
                          (0x14, 0x78, 0x02)]
# DPI stages: slider positions (the page turns them into DPI with the mouse's step), colours.
MOUSE_DPI_STAGES = [(8, (255, 0, 0)), (16, (0, 255, 0)), (32, (0, 0, 255)), (48, (255, 255, 0)),
                    (64, (255, 0, 255))]
MOUSE_ACTIVE_STAGE = 1
MOUSE_SYSTEM_STAGES = {"DoubleClickTime": 500, "MouseSpeed": 10, "PointerPrecision": 1, "ScorllPage": 0,
                       "WheelScorlllinse": 3}
MOUSE_REPORT_RATE = 3
MOUSE_CORRECT_INFO = [("Standard", 4, 8, 1), ("Cloth pad", 6, 12, 0), ("Hard pad", 3, 6, 0)]

# ---- headset ------------------------------------------------------------------------------
HEADSET_SYSTEM_SET_STAGES = {"MagicEnable": 0, "MagicType": 0, "EqType": 5, "CustomEqSeletIndex": 0,
                             "MicInSelect": 1, "MicInValue": 80, "MicMoniterSelect": 0, "MicMoniterValue": 50}
# The twelve equaliser presets, band 1 to band 10 (element 0 of "EQHzValueInfo" is unused).
EQ_PRESETS = [
    [7, 11, 2, -3, -1, 4, 9, 12, 9, 5],
    [7, 11, 6, -3, -11, -1, 6, 13, 6, 13],
    [10, 4, 0, -3, -4, -3, -2, -1, 0, 0],
    [2, 1, -2, -3, -5, -7, 0, 4, 9, 8],
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [7, 14, -13, -6, -1, 8, 13, 7, 2, 6],
    [14, 10, 4, 0, -4, -3, -1, 1, 2, 3],
    [2, 1, -2, -3, -5, -1, 7, 11, 15, 13],
    [8, 2, -4, -8, 1, 3, 8, 11, 14, 16],
    [-3, 4, 10, 0, -11, 3, 9, 13, 6, 0],
    [18, 14, 8, 2, -3, -6, -1, 2, 5, 6],
    [2, 1, -2, -4, -8, 4, 12, 16, 18, 15],
]

# ---- recoil patterns: per gun, per bullet (horizontal move, vertical move, delay) ------------
# Positive horizontal is to the right, positive vertical is down (against the recoil).
def recoil_pattern(gun):
    bullets = []
    for b in range(30):
        if gun == 0:
            bullets.append((0, 4, 100))
        elif gun == 1:
            bullets.append((1 if b % 2 else -1, 6, 90))
        elif gun == 2:
            bullets.append((0, min(3 + b // 5, 8), 110))
        else:
            bullets.append((2, 2, 120))
    return bullets


# --------------------------------------------------------------------------------------------
def key_list(functions):
    out = []
    for code, p1, p2 in functions:
        packed = code << 16 | p1 << 8 | p2
        out.append({"Assignment": packed, "DefaultAssignment": packed})
    return out


def profile(folder, leds, keys):
    p = {"LightInfo": light_info(DEFAULT_MODE[folder]), "AudioLightInfo": dict(AUDIO_LIGHT_INFO),
         "LightList": [dict(LED_ENTRY) for _ in range(leds)]}
    if folder == "keyboard":
        p["KeyList"] = key_list(keyboard_default_functions())
        p["SystemStages"] = dict(KEYBOARD_SYSTEM_STAGES)
        p["CustomLightMode"] = {
            "CustomLightModeGroupIndex": 0,
            "LightColorInfo": [[{"Red": r, "Green": g, "Blue": b, "Alpha": 255} for _ in range(keys)]
                               for (r, g, b) in KEYBOARD_CUSTOM_GROUPS]}
    elif folder == "mouse":
        p["KeyList"] = key_list(MOUSE_BUTTON_FUNCTIONS)
        p["DPIStages"] = {"StageActive": MOUSE_ACTIVE_STAGE, "StageDPIs": [
            {"StageActive": 1, "StageXY": 0, "StageDPIX": pos, "StageDPIY": pos, "StageColorR": r,
             "StageColorG": g, "StageColorB": b} for pos, (r, g, b) in MOUSE_DPI_STAGES]}
        p["SystemStages"] = dict(MOUSE_SYSTEM_STAGES)
        p["ReportStages"] = {"StageActive": MOUSE_REPORT_RATE}
        p["CorrectInfo"] = [{"CorrectName": n, "CorrectPixThresh": t, "CorrectMinSq": m, "CorrectSelect": s}
                            for n, t, m, s in MOUSE_CORRECT_INFO]
    else:
        p["KeyList"] = []
    if folder == "HD":
        p["SystemSetStages"] = dict(HEADSET_SYSTEM_SET_STAGES)
        p["EQHzValueInfo"] = [None] + [[{"value": v} for v in preset] for preset in EQ_PRESETS]
        p["CustomEQNameInfo"] = []
        p["CustomEQHzValueInfo"] = []
    assert len(p["KeyList"]) == keys
    return {"Device": [p]}


def shoot_file(gun):
    events = []
    for h, v, delay in recoil_pattern(gun):
        hdir = "down" if h < 0 else "up"   # "down": the left-hand option is selected
        vdir = "down" if v < 0 else "up"   # "down": the upward option is selected
        events += [
            {"Action": "down", "Button": 1, "Delay": 10, "Type": 1},
            {"Action": "up", "Button": 1, "Delay": 0, "Type": 1},
            {"Action": hdir, "Button": abs(h), "Delay": 5, "Type": 4},
            {"Action": vdir, "Button": abs(v), "Delay": delay, "Type": 5},
            {"Action": hdir, "Button": 0, "Delay": 0, "Type": 4},
            {"Action": vdir, "Button": 0, "Delay": 0, "Type": 5},
        ]
    return {"Events": events}


# ---- the palette window's swatches --------------------------------------------------------
# The preset swatches as the palette skin (skin/PalletDialog.xml) paints them, and 20 collected
# swatches that hold nothing yet (white, no user data).
PALETTE_PRESETS = [
    "FFFF0000", "FFFF8000", "FFFFFF00", "FF80FF00", "FF00FF00", "FF00FF80", "FF00FFFF", "FF0080FF",
    "FF0000FF", "FF8000FF", "FFFF00FF", "FFFF0080", "FFFFFFFF", "FFC0C0C0", "FF808080", "FF404040",
    "FF800000", "FF008000", "FF000080", "FF808000",
]


def color_options():
    return {"coloroptioninfo": {
        "palletDialogcoloroption": [{"color": c} for c in PALETTE_PRESETS],
        "palletDialogcoloroption_selectitem": 0,
        "palletDialogcollectcoloroption": [{"color": "FFFFFFFF", "UserData": ""} for _ in range(20)],
        "palletDialogcollectcoloroption_selectitem": 0,
    }}


def write(name, value):
    # The styled form the program itself writes: three-space indentation, sorted keys, CR LF.
    text = json.dumps(value, indent=3, sort_keys=True, ensure_ascii=False, separators=(",", " : ")) + "\n\n"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(text.replace("\n", "\r\n").encode("utf-8"))


def main():
    os.makedirs(OUT, exist_ok=True)
    for folder, leds, keys in KINDS:
        write(folder + ".Json", profile(folder, leds, keys))
    write("default_light.json", {
        "DefaultLightName": [mode_list(KEYBOARD_MODES, streamed=(29, 30)), mode_list(MOUSE_MODES),
                             mode_list(PAD_AND_HEADSET_MODES), mode_list(PAD_AND_HEADSET_MODES)],
        "AreaLightName": [[], [], [], []],
    })
    # No user light effects are shipped: one empty list per kind of device.
    write("vorma_light.config", {"LightInfo": [[], [], [], []]})
    for gun in range(4):
        write("ShootData_%d.Shoot" % gun, shoot_file(gun))
    write("color_option_info.config", color_options())


if __name__ == "__main__":
    main()
