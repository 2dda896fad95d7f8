#!/usr/bin/env python3
"""Puts the menus, the shop and the levels menu into scenes/Game.json.

The menus (snippets/menus.json) go under the interface root "Canvas", which gets the UIManager, and the
win and lose panels get the chase's result cards. The shop
and levels canvases (snippets/shop_and_levels.json) become two more menus, "Shop" and "Levels", under
Canvas/Menus, each with a back button, and the start menu gets the buttons that open them. Re-running it
gives the same scene.
"""
import copy
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")


def load(path):
    text = open(path, encoding="utf-8").read()
    header = []
    for line in text.splitlines():
        if line.strip().startswith("//"):
            header.append(line)
        else:
            break
    return header, json.loads(re.sub(r"^\s*//.*$", "", text, flags=re.M))


def rename_paths(node, old, new):
    """Rewrites every reference that starts at `old` (an object path) to start at `new`."""
    if isinstance(node, dict):
        return {k: (v if k == "name" else rename_paths(v, old, new)) for k, v in node.items()}
    if isinstance(node, list):
        return [rename_paths(v, old, new) for v in node]
    if isinstance(node, str) and (node == old or node.startswith(old + "/") or node.startswith(old + ":")):
        return new + node[len(old):]
    return node


def child(obj, name):
    for c in obj.get("children", []):
        if c.get("name") == name:
            return c
    raise SystemExit(f"no object {name!r} under {obj.get('name')!r}")


def as_menu(canvas_obj, menu_name, path):
    """A shop or levels canvas as a closable menu at `path`."""
    obj = copy.deepcopy(canvas_obj)
    obj["components"] = [c for c in obj["components"] if c["type"] not in ("Canvas", "CanvasScaler")]
    obj["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "anchoredPosition": [0, 0], "sizeDelta": [0, 0]}
    obj["components"] += [
        {"type": "Image", "fields": {"color": [0.08, 0.1, 0.14, 0.92]}},
        {"type": "CanvasGroup", "fields": {"alpha": 1}},
        # Over the start screen; inside, every element keeps apart from the others.
        {"type": "LayeredOverlay", "fields": {"overTheRest": True, "partsOverlap": False}},
        {"type": "Menu", "fields": {"menuName": menu_name, "fadeGroup": path + ":CanvasGroup", "setAsLastChild": True,
                                     "deactivateAtStart": True, "resetPosAtStart": True}},
    ]
    # The way back: a round icon in the top-left corner, beside the title.
    back = path + "/Panel/BackButton"
    child(obj, "Panel").setdefault("children", []).append({
        "name": "BackButton",
        "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [24, -40], "sizeDelta": [104, 104]},
        "components": [
            {"type": "Image", "fields": {"sprite": "UiBack", "preserveAspect": True}},
            {"type": "Button", "fields": {"targetGraphic": back + ":Image"}},
            {"type": "MenuButton", "fields": {"button": back + ":Button", "text": "", "clickSound": True,
                                              "menuButtonType": "CloseMe", "toOpen": [], "toClose": []}},
            {"type": "ButtonAnimation"},
        ],
    })
    return obj


def opener(template, name, label, menu_name, side):
    """A start-menu button like the settings button that opens another menu, low in a corner (side 0 is
    left, 1 right), below the start prompt (the chase readouts are hidden on the start screen); it rises in
    from below."""
    button = copy.deepcopy(template)
    old = "Canvas/Menus/Start/" + template["name"]
    button = rename_paths(button, old, "Canvas/Menus/Start/" + name)
    button["name"] = name
    x = 30 if side == 0 else -30
    button["rect"] = {"anchorMin": [side, 0], "anchorMax": [side, 0], "pivot": [side, 0], "anchoredPosition": [x, 60],
                      "sizeDelta": [270, 104]}
    for c in button["components"]:
        if c["type"] == "MenuButton":
            c["fields"]["text"] = label
            c["fields"]["toOpen"] = [menu_name]
        if c["type"] == "MoveAnimationItem":
            c["fields"]["from"] = [x, -150, 0]
            c["fields"]["to"] = [x, 60, 0]
        # The template is the gear icon; these are secondary text buttons (blue, sliced, sinking when held).
        if c["type"] == "Image":
            c["fields"] = {"color": "#2F5D8A", "sprite": "UiButton", "type": "Sliced"}
    if not any(c["type"] == "PressedLook" for c in button["components"]):
        button["components"].append({"type": "PressedLook", "fields": {"pressedSprite": "UiButtonPressed"}})
    button["children"] = [{"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 4],
                                                     "sizeDelta": [0, 0]},
                           "components": [{"type": "Text", "fields": {
                               "text": label, "font": "fonts/Lato-Black.ttf", "fontSize": 40, "alignment": "MiddleCenter",
                               "color": "#FFFFFF", "raycastTarget": False, "shadowColor": "#00000099",
                               "shadowOffset": [2, -3]}}]}]
    return button


def main():
    scene_path = os.path.join(ROOT, "scenes", "Game.json")
    header, scene = load(scene_path)
    _, menus = load(os.path.join(ROOT, "snippets", "menus.json"))
    _, shop_levels = load(os.path.join(ROOT, "snippets", "shop_and_levels.json"))

    canvas = next(o for o in scene["objects"] if o["name"] == "Canvas")
    if not any(c["type"] == "UIManager" for c in canvas["components"]):
        canvas["components"].append({"type": "UIManager"})
    canvas["children"] = [c for c in canvas.get("children", []) if c["name"] != "Menus"]
    menus_obj = copy.deepcopy(menus["objects"][0])
    canvas["children"].append(menus_obj)

    for source, menu_name in (("ShopCanvas", "Shop"), ("LevelsCanvas", "Levels")):
        obj = next(o for o in shop_levels["objects"] if o["name"] == source)
        path = "Canvas/Menus/" + source
        menus_obj["children"].append(as_menu(rename_paths(obj, source, path), menu_name, path))

    start = child(menus_obj, "Start")
    settings = child(start, "SettingsButton")
    start["children"] += [opener(settings, "ShopButton", "Garage", "Shop", 0),
                          opener(settings, "LevelsButton", "Levels", "Levels", 1)]
    for c in start["components"]:
        if c["type"] == "MenuAnimation":
            for key in ("openAnimation", "closeAnimation"):
                c["fields"][key] += ["Canvas/Menus/Start/ShopButton:MoveAnimationItem",
                                     "Canvas/Menus/Start/LevelsButton:MoveAnimationItem"]

    # The chase's result cards: the win panel counts the bounty up, the lose panel says why.
    win = child(child(menus_obj, "Win"), "Panel")
    win["components"].append({"type": "WinCard", "fields": {
        "stars": [f"Canvas/Menus/Win/Panel/Stars/Star{i}:Image" for i in range(3)],
        "bountyText": "Canvas/Menus/Win/Panel/Bounty/Amount:Text", "tickSound": "Coin", "countDuration": 1.0,
        "countSteps": 10, "litStarSprite": "UiStarFilled", "unlitStarSprite": "UiStarEmpty",
        "litStarColor": "#FFFFFF", "unlitStarColor": "#FFFFFF", "popDuration": 0.3, "popInterval": 0.2}})
    for star in child(win, "Stars")["children"]:
        star["components"][0]["fields"]["sprite"] = "UiStarEmpty"
    child(child(win, "Bounty"), "Coin")["components"][0]["fields"]["sprite"] = "UiCoin"
    lose = child(child(menus_obj, "Lose"), "Panel")
    lose["components"].append({"type": "LoseCard", "fields": {"reasonText": "Canvas/Menus/Lose/Panel/Reason:Text"}})

    with open(scene_path, "w", encoding="utf-8") as out:
        for line in header:
            out.write(line + "\n")
        json.dump(scene, out, indent=1, ensure_ascii=False)
        out.write("\n")


if __name__ == "__main__":
    main()
