#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: the shipped content files and real save databases, plus hand-made
edge cases (deep nesting, huge numbers, duplicate keys, invalid UTF-8, damaged files).

    tools/reliability/make_fuzz_corpus.py [--game build/default/bin/vennor]
"""
import argparse
import hashlib
import os
import pathlib
import shutil
import sqlite3
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CONTENT = ROOT / "content"
OUT = ROOT / "fuzz" / "corpus"


def put(folder, name, data):
    path = OUT / folder / name
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(data if isinstance(data, bytes) else data.encode("utf-8"))


def content_seeds():
    for file in sorted(CONTENT.rglob("*.json")):
        put("content", "shipped-" + "-".join(file.relative_to(CONTENT).parts), file.read_bytes())
    obj = '{"objects":[%s]}'
    edge = {
        "deep-arrays": obj % ("[" * 20000 + "]" * 20000),
        "deep-objects": obj % ('{"a":' * 5000 + "1" + "}" * 5000),
        "deep-children": obj % ('{"name":"a","children":[' * 300 + '{"name":"z"}' + "]}" * 300),
        "huge-numbers": obj % '{"name":"n","layer":4294967296,"position":[1e39,-1e400,1e-400],"scale":[1,1,99999999999999999999999999]}',
        "huge-field": obj % '{"name":"n","components":[{"type":"Level","fields":{"thiefHealth":1e300,"thiefSpeed":-1e39}}]}',
        "nan-tokens": obj % '{"name":"n","position":[NaN,Infinity,-Infinity]}',
        "duplicate-keys": '{"objects":[{"name":"a","name":"b","components":[],"components":[{"type":"Level"}]}],"objects":[]}',
        "duplicate-names": obj % '{"name":"a"},{"name":"a","children":[{"name":"b"},{"name":"b"}]}',
        "bad-reference": obj % '{"name":"a","components":[{"type":"Level","fields":{"skyboxMaterial":"a/../b:Nothing"}}]}',
        "unknown-type": obj % '{"name":"a","components":[{"type":"NoSuchThing","fields":{}}]}',
        "wrong-types": obj % '{"name":5,"tag":[],"layer":"x","active":"yes","position":{"x":1},"rect":7}',
        "unterminated-comment": '{"objects":[]} /* never closed',
        "bom": "\ufeff" + obj % '{"name":"bom"}',
        "escaped-nul": obj % '{"name":"a\\u0000b"}',
        "lone-surrogate": obj % '{"name":"\\ud800"}',
        "empty": "",
    }
    for name, text in edge.items():
        put("content", "edge-" + name, text)
    put("content", "edge-invalid-utf8", b'{"objects":[{"name":"\xff\xfe\xc3("}]}')
    put("content", "edge-overlong-utf8", b'{"objects":[{"name":"\xc0\xaf"}]}')


def save_seeds(game):
    with tempfile.TemporaryDirectory() as tmp:
        if game and os.access(game, os.X_OK):
            subprocess.run([game, "--headless", "--autoplay", "--frames", "600", "--data-dir", tmp],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        db = pathlib.Path(tmp) / "save.db"
        if not db.exists():
            con = sqlite3.connect(db)
            con.executescript(
                "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value);"
                "INSERT INTO meta VALUES('schema_version', 1);"
                "CREATE TABLE save_values(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                "INSERT INTO save_values VALUES('CurrentLevelKey','int',1);")
            con.close()
        data = db.read_bytes()
    put("save", "file-real", b"F" + data)
    put("save", "file-truncated", b"F" + data[: len(data) // 3])
    put("save", "file-header-only", b"F" + data[:100])
    put("save", "file-random", b"F" + hashlib.sha256(b"vennor").digest() * 256)
    put("save", "file-empty", b"F")
    rows = {
        "rows-every-type": "v|CurrentLevelKey|int|3\nv|Music|bool|1\nv|Volume|float|0.5\nv|Name|string|Ann\np|StarsLevel1|x|3\np|ItemOpenCarCruiser|x|1\n",
        "rows-wrong-types": "v|CurrentLevelKey|string|7\nv|Flag|bool|2\nv|Count|int|2.5\nv|Ratio|float|text\nv|Name|string|12\n",
        "rows-out-of-range": "v|CurrentLevelKey|int|-5\nv|Big|int|4294967296\nv|F|float|1e300\nv|CurrentPaletteIndexKey|int|999\np|StarsLevel1|x|9223372036854775807\n",
        "rows-null-and-unknown": "v|A|int|NULL\nv|B|float|NULL\nv|C|blob|1\nv||int|1\n",
        "rows-newer-schema": "meta|schema_version||99\nv|CurrentLevelKey|int|2\n",
        "rows-text-schema": "meta|schema_version||one\n",
        "rows-invalid-utf8": "v|\xff\xfekey|string|\xc3(\n",
    }
    for name, text in rows.items():
        put("save", name, text.encode("utf-8", "surrogateescape") if "\xff" not in text else text.encode("latin-1"))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", default=str(ROOT / "build" / "default" / "bin" / "vennor"))
    args = parser.parse_args()
    for folder in ("content", "save"):
        shutil.rmtree(OUT / folder, ignore_errors=True)
    content_seeds()
    save_seeds(args.game)
    for folder in ("content", "save"):
        print(f"{folder}: {len(list((OUT / folder).iterdir()))} seeds")


if __name__ == "__main__":
    main()
