#!/usr/bin/env python3
"""Writes the program's language files from the text tables of this folder.

    make_language_files.py --config DefaultData/Language.config --out <bin>/skin app/languages

Every *.json file of the table folder is one area of the program: an object
{"key": {"zh-CN": "...", "en-US": "...", ...}} with a text for every language that
Language.config lists (matched by "Language_name"). The output is one UTF-8 file per
language, named by its "Language_file", in the library's format
<Language name="..."><Text id="key" value="..."/></Language>.

The run fails, and writes nothing, when a key lacks a language or has an empty text, when
two area files define the same key, when a table names a language the list does not have,
or when a translation's printf conversions (%d, %s, ...) differ from the English text's:
the program formats some texts with arguments.
"""
import argparse
import glob
import json
import os
import re
import sys
from xml.sax.saxutils import quoteattr

REFERENCE = "en-US"
_CONVERSION = re.compile(r"%[-+ #0]*\d*(?:\.\d+)?[hlLqjzt]*[diouxXeEfgGcsSp%]")


def conversions(text):
    return [c for c in _CONVERSION.findall(text) if c != "%%"]


def read_languages(config_path):
    with open(config_path, encoding="utf-8") as f:
        entries = json.load(f)["Language"]
    return [(e["Language_name"], e["Language_file"]) for e in entries]


def read_tables(table_dir, tags):
    """All keys of all area files: {key: {tag: text}}, and the list of faults found."""
    texts, origin, faults = {}, {}, []
    paths = sorted(glob.glob(os.path.join(table_dir, "*.json")))
    if not paths:
        faults.append(f"no text tables in {table_dir}")
    for path in paths:
        area = os.path.basename(path)
        with open(path, encoding="utf-8") as f:
            try:
                table = json.load(f)
            except json.JSONDecodeError as e:
                faults.append(f"{area}: not JSON: {e}")
                continue
        if not isinstance(table, dict):
            faults.append(f"{area}: not an object of keys")
            continue
        for key, by_tag in table.items():
            if key in origin:
                faults.append(f"{area}: key {key!r} is already defined in {origin[key]}")
                continue
            origin[key] = area
            if not isinstance(by_tag, dict):
                faults.append(f"{area}: {key!r} is not an object of texts by language")
                continue
            for tag in by_tag:
                if tag not in tags:
                    faults.append(f"{area}: {key!r} has a text for {tag!r}, which Language.config does not list")
            for tag in tags:
                text = by_tag.get(tag)
                if not isinstance(text, str) or not text.strip():
                    faults.append(f"{area}: {key!r} has no text for {tag}")
            reference = by_tag.get(REFERENCE)
            if isinstance(reference, str):
                for tag in tags:
                    text = by_tag.get(tag)
                    if isinstance(text, str) and sorted(conversions(text)) != sorted(conversions(reference)):
                        faults.append(f"{area}: {key!r} in {tag} has the conversions {conversions(text)}, "
                                      f"{REFERENCE} has {conversions(reference)}")
            texts[key] = by_tag
    return texts, faults


def language_file(tag, texts):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', f"<Language name={quoteattr(tag)}>"]
    for key in sorted(texts):
        value = texts[key][tag]
        # Line breaks in attribute values would be normalised to spaces by the XML parser.
        value = quoteattr(value, {"\n": "&#10;", "\r": "&#13;", "\t": "&#9;"})
        lines.append(f"  <Text id={quoteattr(key)} value={value}/>")
    lines.append("</Language>")
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", required=True, help="Language.config")
    parser.add_argument("--out", required=True, help="folder that receives the language files")
    parser.add_argument("tables", help="folder of the area text tables (*.json)")
    args = parser.parse_args(argv)

    languages = read_languages(args.config)
    tags = [tag for tag, _ in languages]
    faults = []
    if REFERENCE not in tags:
        faults.append(f"Language.config has no {REFERENCE}")
    if len(set(tags)) != len(tags) or len({f for _, f in languages}) != len(languages):
        faults.append("Language.config lists a language name or file twice")
    texts, table_faults = read_tables(args.tables, tags)
    faults += table_faults
    if faults:
        for fault in faults:
            print(f"language files: {fault}", file=sys.stderr)
        return 1

    os.makedirs(args.out, exist_ok=True)
    for tag, file_name in languages:
        target = os.path.join(args.out, file_name)
        content = language_file(tag, texts).encode("utf-8")
        try:
            with open(target, "rb") as f:
                if f.read() == content:
                    continue
        except FileNotFoundError:
            pass
        with open(target + ".tmp", "wb") as f:
            f.write(content)
        os.replace(target + ".tmp", target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
