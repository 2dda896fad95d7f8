#!/usr/bin/env python3
"""Puts the objects of a content snippet into a scene file, under a parent object, before a named sibling.

    tools/merge_snippet.py SCENE SNIPPET PARENT_PATH [--before NAME]

PARENT_PATH is a path of object names from the scene root ("Tollan", "Canvas/Menus"); an empty string puts
the objects at the root. Objects already present (same name under the same parent) are replaced, so the
step can be re-run. Comments of the scene file's first lines are kept.
"""
import json
import re
import sys


def load(path):
    text = open(path, encoding="utf-8").read()
    header = []
    for line in text.splitlines():
        if line.strip().startswith("//"):
            header.append(line)
        else:
            break
    body = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return header, json.loads(body)


def main():
    args = sys.argv[1:]
    before = None
    if "--before" in args:
        i = args.index("--before")
        before = args[i + 1]
        del args[i:i + 2]
    if len(args) != 3:
        sys.exit(__doc__)
    scene_path, snippet_path, parent_path = args
    header, scene = load(scene_path)
    _, snippet = load(snippet_path)
    siblings = scene["objects"]
    for name in [p for p in parent_path.split("/") if p]:
        match = [o for o in siblings if o.get("name") == name]
        if not match:
            sys.exit(f"{scene_path}: no object named {name!r} on the path {parent_path!r}")
        siblings = match[0].setdefault("children", [])
    for obj in snippet["objects"]:
        siblings[:] = [o for o in siblings if o.get("name") != obj.get("name")]
        at = len(siblings)
        if before:
            names = [o.get("name") for o in siblings]
            if before in names:
                at = names.index(before)
        siblings.insert(at, obj)
    with open(scene_path, "w", encoding="utf-8") as out:
        for line in header:
            out.write(line + "\n")
        json.dump(scene, out, indent=2, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    main()
