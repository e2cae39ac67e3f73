#!/usr/bin/env python3
"""Checks the language files the program ships against every text key the program shows.

Run with the program folder (the build's bin/) and the source tree:
    test_language_files.py --bin build/bin --source .

A key is collected from
- the text and tooltip attributes of every skin file in the program's skin folder (menus
  included), by the key rule below;
- "Language_text" of every entry of DefaultData/Language.config;
- the light-mode names of DefaultData/default_light.json;
- the wide string literals of the program's C++ sources that belong to a key family;
- the keys whose texts the windows and message boxes show by name (KEYS_SHOWN_BY_NAME).

It also runs the build step that writes the files on small faulty tables: each fault must
stop the build with a message and leave no file behind.
"""
import argparse
import glob
import json
import os
import re
import sys
import unittest
import xml.etree.ElementTree as ET

ARGS = None

# A skin text is a language key when it is one identifier-like word with at least one
# lower-case letter and two letters in a row ("light_tab_text", "mail", "logo"), or several
# words joined by spaces of which one holds an underscore ("keyboard_key_Page Up"). Digits,
# single letters, upper-case abbreviations and texts with other signs ("10", "X", "RGB",
# "Ctrl+Z", "Quellon-RGB", "...") are shown as written.
_WORD = r"[A-Za-z0-9_]+"


def is_key_shaped(text):
    if not re.fullmatch(rf"{_WORD}( {_WORD})*", text):
        return False
    if not re.search(r"[a-z]", text) or not re.search(r"[A-Za-z]{2}", text):
        return False
    return " " not in text or "_" in text


# Wide literals of the C++ code that are language keys: the families of the key tables and
# message texts, and the "..._text" / "...Text" / "..._txt" names of labels' texts. Control
# names looked up in a skin share the suffixes, so literals that are control names are not keys.
_CODE_KEY_PREFIXES = (
    "keyboard_key_", "mouse_key_", "mouse_move_", "message_text_", "media_", "web_", "wed_",
    "system_", "custem_", "gun_", "light_mode_", "light_set_", "Phone_type_",
)
_CODE_KEY_SUFFIXES = ("_text", "Text", "_txt")

# Keys that the windows show by name (message boxes, status lines, tooltips, prompts),
# whether or not a skin or table names them yet.
KEYS_SHOWN_BY_NAME = [
    "message_text_2", "message_text_4", "message_text_5", "message_text_6", "message_text_7",
    "message_text_16", "message_text_22", "message_text_25",
    "GetUpdateInfoText", "HaveUpdateInfoText", "NoUpdateInfoText", "UpdateIsLastText",
    "ISUpdateINGText",
    "LessUpdateText", "NeedUpdateText", "DownloadWaitText", "DownloadIngText", "DownloadOkText",
    "UpdateIngText", "UpdateOkText", "UpdateFailText",
    "software_rev_text", "Key_Set", "Light_Set", "Overall_Light_Set", "Repeat_Delay_Time",
    "Repeat_input_text", "close_text", "show_window",
    "kb_device_name_text", "ms_device_name_text", "hard_mp_device_name_text",
    "soft_mp_device_name_text", "hd_device_name_text", "hub_device_name_text",
    "unknow_device_name_text",
    "Phone_type_iphone", "Phone_type_samsung", "Phone_type_other", "Phone_type_no_device",
    "gun_1_txt", "gun_2_txt", "gun_3_txt", "gun_4_txt", "mouse_key_M8_key",
    # The main window's lighting status label shows these fixed texts; the language files
    # translate them like keys.
    "控制灯光", "不控制灯光",
]

CODE_FOLDERS = ["app", "controls", "pages", "profiles", "device"]


def skin_files(bin_dir):
    for path in sorted(glob.glob(os.path.join(bin_dir, "skin", "**", "*.xml"), recursive=True)):
        if not re.fullmatch(r"lan_\w+\.xml", os.path.basename(path)):
            yield path


def skin_names(bin_dir):
    names = set()
    for path in skin_files(bin_dir):
        for el in ET.parse(path).iter():
            if "name" in el.attrib:
                names.add(el.attrib["name"])
    return names


def keys_from_skins(bin_dir):
    keys = {}
    for path in skin_files(bin_dir):
        for el in ET.parse(path).iter():
            for attr in ("text", "tooltip"):
                value = el.attrib.get(attr, "")
                if is_key_shaped(value):
                    keys.setdefault(value, os.path.relpath(path, bin_dir))
    return keys


def keys_from_data(bin_dir):
    keys = {}
    config = read_language_config(bin_dir)
    for entry in config["Language"]:
        keys.setdefault(entry["Language_text"], "DefaultData/Language.config")
    with open(os.path.join(bin_dir, "DefaultData", "default_light.json"), encoding="utf-8") as f:
        lights = json.load(f)
    for group in lights.values():
        for kind in group:
            for entry in kind:
                keys.setdefault(entry["LightName"], "DefaultData/default_light.json")
    return keys


def keys_from_code(source_dir, names):
    keys = {}
    for folder in CODE_FOLDERS:
        for path in sorted(glob.glob(os.path.join(source_dir, folder, "**", "*.*"), recursive=True)):
            if not path.endswith((".cpp", ".h")):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = f.read()
            for literal in re.findall(r'L"((?:[^"\\]|\\.)*)"', code):
                if literal in names or literal.endswith("_"):
                    continue
                if literal.startswith(_CODE_KEY_PREFIXES) or (
                        is_key_shaped(literal) and literal.endswith(_CODE_KEY_SUFFIXES)):
                    keys.setdefault(literal, os.path.relpath(path, source_dir))
    return keys


def all_keys(bin_dir, source_dir):
    keys = {k: "shown by name" for k in KEYS_SHOWN_BY_NAME}
    keys.update(keys_from_code(source_dir, skin_names(bin_dir)))
    keys.update(keys_from_data(bin_dir))
    keys.update(keys_from_skins(bin_dir))
    return keys


def read_language_config(bin_dir):
    with open(os.path.join(bin_dir, "DefaultData", "Language.config"), encoding="utf-8") as f:
        return json.load(f)


def read_language_file(path):
    """The texts of one language file as {id: text}, and the ids given more than once."""
    root = ET.parse(path).getroot()
    texts, twice = {}, []
    for el in root.iter("Text"):
        key = el.attrib["id"]
        if key in texts:
            twice.append(key)
        texts[key] = el.attrib["value"] if "value" in el.attrib else (el.text or "")
    return root, texts, twice


# Texts written in another script than Latin: a file holding Latin text where its language
# needs this script is the wrong language's file.
SCRIPTS = {
    "zh-CN": r"[\u4e00-\u9fff]", "zh-TW": r"[\u4e00-\u9fff]", "ru-RU": r"[\u0400-\u04ff]",
    "th-TH": r"[\u0e00-\u0e7f]",
}
_CONVERSION = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[hlLqjzt]*[diouxXeEfgGcsSp]")


class ShippedLanguages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bin = ARGS.bin
        cls.config = read_language_config(cls.bin)["Language"]
        cls.files = {}
        for entry in cls.config:
            path = os.path.join(cls.bin, "skin", entry["Language_file"])
            cls.files[entry["Language_name"]] = (path,) + read_language_file(path)
        cls.keys = all_keys(cls.bin, ARGS.source)

    def test_the_list_gives_the_languages_the_fonts_are_chosen_for(self):
        names = [e["Language_name"] for e in self.config]
        self.assertGreaterEqual(len(names), 16)
        self.assertEqual(names[0], "zh-CN")   # own font face: simplified Chinese
        self.assertEqual(names[2], "zh-TW")   # own font face: traditional Chinese
        self.assertEqual(names[15], "th-TH")  # own font face: Thai
        self.assertIn("en-US", names)
        for member in ("Language_ID", "Language_name", "Language_file", "Language_text"):
            values = [e[member] for e in self.config]
            self.assertEqual(len(set(values)), len(values), f"{member} repeats: {values}")
        # The registry keeps the ID; 520 is what a missing value reads as and must match nothing.
        self.assertNotIn(520, [e["Language_ID"] for e in self.config])
        self.assertTrue(all(isinstance(e["Language_ID"], int) for e in self.config))

    def test_every_file_is_the_library_format_and_names_its_language(self):
        for tag, (path, root, texts, twice) in self.files.items():
            with self.subTest(file=os.path.basename(path)):
                with open(path, "rb") as f:
                    f.read().decode("utf-8")
                self.assertEqual(root.tag, "Language")
                self.assertEqual(root.attrib.get("name"), tag)
                self.assertEqual(twice, [], "ids given twice")

    def test_every_key_used_anywhere_has_a_text_in_every_file(self):
        self.assertIn("keyboard_key_A", self.keys)  # the collection itself works
        for tag, (path, _, texts, _) in self.files.items():
            missing = sorted(f"{k} ({src})" for k, src in self.keys.items() if not texts.get(k, "").strip())
            with self.subTest(file=os.path.basename(path)):
                self.assertEqual(missing, [], f"{len(missing)} keys without a text")

    def test_no_file_is_a_copy_of_another(self):
        contents = {}
        for tag, (path, _, texts, _) in self.files.items():
            contents.setdefault(tuple(sorted(texts.items())), []).append(tag)
        self.assertEqual([tags for tags in contents.values() if len(tags) > 1], [])
        # Sentences are always translated: a message equal to another language's is a copy.
        messages = [k for k in self.files["en-US"][2] if k.startswith("message_text_")]
        self.assertTrue(messages)
        for key in messages:
            by_text = {}
            for tag, (_, _, texts, _) in self.files.items():
                by_text.setdefault(texts.get(key), []).append(tag)
            with self.subTest(key=key):
                self.assertEqual([t for t in by_text.values() if len(t) > 1], [])

    def test_each_file_is_written_in_its_languages_script(self):
        for tag, script in SCRIPTS.items():
            texts = self.files[tag][2]
            with self.subTest(language=tag):
                for key in [k for k in texts if k.startswith("message_text_")]:
                    self.assertRegex(texts[key], script, key)

    def test_translations_keep_the_format_conversions(self):
        # The program formats some texts ("message_text_16" with the overflow count); a
        # translation with another conversion would print garbage or read a missing argument.
        reference = self.files["en-US"][2]
        self.assertEqual(_CONVERSION.findall(reference["message_text_16"]), ["%d"])
        for tag, (path, _, texts, _) in self.files.items():
            with self.subTest(file=os.path.basename(path)):
                wrong = [k for k, t in texts.items()
                         if sorted(_CONVERSION.findall(t)) != sorted(_CONVERSION.findall(reference.get(k, "")))]
                self.assertEqual(wrong, [])


class KeyRule(unittest.TestCase):
    def test_keys_and_literals_of_the_skins(self):
        for text, is_key in (("light_tab_text", True), ("mail", True), ("6flag_text", True),
                             ("keyboard_key_Page Up", True), ("GetUpdateInfoText", True),
                             ("X", False), ("10", False), ("RGB", False), ("Ctrl+Z", False),
                             ("Quellon-RGB", False), ("...", False), ("", False),
                             ("Hello world", False)):
            with self.subTest(text=text):
                self.assertEqual(is_key_shaped(text), is_key)


class Generator(unittest.TestCase):
    """The build step that writes the language files refuses tables that would ship a gap."""

    def run_generator(self, tables):
        import subprocess
        import tempfile
        with tempfile.TemporaryDirectory() as tmp:
            config = os.path.join(tmp, "Language.config")
            with open(config, "w", encoding="utf-8") as f:
                json.dump({"Language": [
                    {"Language_ID": 2052, "Language_name": "zh-CN", "Language_file": "lan_cn.xml", "Language_text": "a"},
                    {"Language_ID": 1033, "Language_name": "en-US", "Language_file": "lan_en.xml", "Language_text": "b"}]}, f)
            os.makedirs(os.path.join(tmp, "tables"))
            for name, table in tables.items():
                with open(os.path.join(tmp, "tables", name), "w", encoding="utf-8") as f:
                    f.write(table if isinstance(table, str) else json.dumps(table, ensure_ascii=False))
            out = os.path.join(tmp, "skin")
            done = subprocess.run([sys.executable, os.path.join(ARGS.source, "app", "languages", "make_language_files.py"),
                                   "--config", config, "--out", out, os.path.join(tmp, "tables")],
                                  capture_output=True, text=True)
            written = {n: read_language_file(os.path.join(out, n))[1] for n in sorted(os.listdir(out))} if os.path.isdir(out) else {}
            return done.returncode, done.stderr, written

    def test_good_tables_give_one_file_per_language(self):
        rc, err, written = self.run_generator({"a.json": {"k_text": {"zh-CN": "确定 <&\"'>", "en-US": "Line 1\nLine 2"}}})
        self.assertEqual(rc, 0, err)
        self.assertEqual(written, {"lan_cn.xml": {"k_text": "确定 <&\"'>"}, "lan_en.xml": {"k_text": "Line 1\nLine 2"}})

    def test_faulty_tables_fail_the_build_and_write_nothing(self):
        good = {"zh-CN": "文字", "en-US": "Text"}
        for fault, tables in (
                ("a language missing", {"a.json": {"k": {"en-US": "Text"}}}),
                ("an empty text", {"a.json": {"k": {"zh-CN": " ", "en-US": "Text"}}}),
                ("a key in two areas", {"a.json": {"k": good}, "b.json": {"k": good}}),
                ("a language the list lacks", {"a.json": {"k": dict(good, **{"xx-XX": "x"})}}),
                ("a conversion lost", {"a.json": {"k": {"zh-CN": "超出", "en-US": "Over by %d"}}}),
                ("a table that is not JSON", {"a.json": "{"}),
                ("a table that is no object", {"a.json": "[]"})):
            with self.subTest(fault=fault):
                rc, err, written = self.run_generator(tables)
                self.assertNotEqual(rc, 0)
                self.assertIn("language files:", err)
                self.assertNotIn("Traceback", err)
                self.assertEqual(written, {})


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="the program folder")
    parser.add_argument("--source", required=True, help="the source tree")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
