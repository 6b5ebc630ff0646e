#!/usr/bin/env python3
"""Writes the object templates of the settings screens and their popups.

The pause menu, the lobby settings screen, the confirmation popup and the
save-conflict popup are laid out here, in one place, so that every panel
shares one look: a dimmed backdrop, a light frame, dark labels, purple
buttons. Run from the repository root; the written JSON is checked in.

    python3 tools/make_settings_screens.py
"""
import json
import os

OUT = os.path.join("data", "templates", "ui")
TABLE = "SettingsTable"

INK = [0.16, 0.13, 0.22, 1]
WHITE = [1, 1, 1, 1]
FRAME = [0.93, 0.9, 0.97, 1]
ROW = [0.85, 0.8, 0.93, 1]
BUTTON = [0.36, 0.28, 0.62, 1]
DIM = [0.06, 0.04, 0.12, 0.78]

FRAME_SIZE = (640, 660)
ROW_WIDTH = 580
ROW_HEIGHT = 44


def rect(pos=(0, 0), size=(100, 40), amin=(0.5, 0.5), amax=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(amin), "anchorMax": list(amax),
                                                 "anchoredPosition": list(pos), "sizeDelta": list(size),
                                                 "pivot": list(pivot)}}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def loc(key, table=TABLE):
    return {"table": table, "key": key}


def text(name, pos, size, key=None, plain="", font=22, bold=False, align=0, color=INK, table=TABLE):
    fields = {"fontSize": font, "bold": bold, "alignment": align, "verticalAlignment": 1, "color": color,
              "raycastTarget": False, "autoSize": True, "minSize": 12, "maxSize": font}
    if key:
        fields["localizedText"] = loc(key, table)
    else:
        fields["text"] = plain
    return {"name": name, "components": [rect(pos, size), {"type": "VirelText", "fields": fields}]}


def image(name, pos, size, sprite="Interface/White", color=WHITE, raycast=False, sliced=True):
    return {"name": name, "components": [rect(pos, size),
                                         {"type": "Image", "fields": {"sprite": sprite, "type": 1 if sliced else 0,
                                                                      "color": color, "raycastTarget": raycast}}]}


def backdrop(name, color):
    return {"name": name, "components": [stretch(), {"type": "Image", "fields": {"sprite": "Interface/White",
                                                                                  "type": 1, "color": color}}]}


def plain_button(name, pos, size, label_key=None, label="", kind="UIButton", fields=None, font=22, table=TABLE):
    button_fields = {"targetGraphic": ""}
    button_fields.update(fields or {})
    caption = text("Label", (0, 0), (0, 0), label_key, label, font, True, 1, WHITE, table)
    caption["components"][0] = rect((0, 0), (-12, -6), (0, 0), (1, 1))
    return {"name": name,
            "components": [rect(pos, size),
                           {"type": "Image", "fields": {"sprite": "Interface/Button", "type": 1, "color": BUTTON}},
                           {"type": kind, "fields": button_fields}],
            "children": [caption]}


def settings_button(name, pos, key, next_panel, size=(360, 52)):
    button = plain_button(name, pos, size, key, kind="SettingsUIButton",
                          fields={"_nextPanel": next_panel, "_header": {"label": "Label"}})
    return button


def header(key):
    return text("Header", (-ROW_WIDTH / 2 + 130, 0), (250, ROW_HEIGHT), key)


def row_base(name, y, component):
    return {"name": name,
            "components": [rect((0, y), (ROW_WIDTH, ROW_HEIGHT)),
                           {"type": "Image", "fields": {"sprite": "Interface/White", "type": 1, "color": ROW,
                                                        "raycastTarget": False}},
                           component]}


def option_row(name, y, key, labels):
    row = row_base(name, y, {"type": "SettingsUIOptions",
                             "fields": {"_header": {"label": "Header"}, "_prevButton": "Prev", "_nextButton": "Next",
                                        "_optionLabelEvent": "Value", "_nonLocalizedOptionLabel": "Value",
                                        "_optionStrings": [loc(k) for k in labels]}})
    row["children"] = [header(key),
                       plain_button("Prev", (40, 0), (44, 40), label="<"),
                       text("Value", (150, 0), (170, 40), labels[0] if labels else None, align=1),
                       plain_button("Next", (260, 0), (44, 40), label=">")]
    return row


def slider_row(name, y, key):
    row = row_base(name, y, {"type": "SettingsUISlider",
                             "fields": {"_header": {"label": "Header"}, "_incrementButton": "Increment",
                                        "_decrementButton": "Decrement", "fillRect": "Track/Fill",
                                        "handleRect": "Track/Handle", "value": 1.0}})
    track = image("Track", (150, 0), (160, 18), "Interface/SliderTrack", [0.7, 0.64, 0.82, 1], raycast=True)
    fill = image("Fill", (0, 0), (0, 0), "Interface/SliderFill", BUTTON)
    fill["components"][0] = rect((0, 0), (0, 0), (0, 0), (1, 1))
    handle = image("Handle", (0, 0), (28, 28), "Interface/Knob", WHITE, sliced=False)
    handle["components"][0] = rect((0, 0), (28, 28), (1, 0.5), (1, 0.5))
    track["children"] = [fill, handle]
    row["children"] = [header(key),
                       plain_button("Decrement", (40, 0), (44, 40), label="-"),
                       track,
                       plain_button("Increment", (260, 0), (44, 40), label="+")]
    return row


def toggle_row(name, y, key):
    row = row_base(name, y, {"type": "SettingsUIToggle",
                             "fields": {"_header": {"label": "Header"}, "graphic": "Box/Check", "targetGraphic": "Box"}})
    box = image("Box", (150, 0), (40, 40), "Interface/Checkbox", WHITE, raycast=True)
    box["children"] = [image("Check", (0, 0), (32, 32), "Interface/Checkmark", BUTTON, sliced=False)]
    row["children"] = [header(key), box]
    return row


def panel(name, kind, panel_type, title_key, fields, children):
    fields = dict(fields)
    fields["Type"] = panel_type
    return {"name": name, "active": False,
            "components": [rect((0, -30), (0, -60), (0, 0), (1, 1)), {"type": kind, "fields": fields}],
            "children": [text("Title", (0, 270), (560, 48), title_key, font=32, bold=True, align=1)] + children}


def rows_from(top, spacing, rows):
    return [make(name, top - i * spacing) for i, (name, make) in enumerate(rows)]


def confirmation_fields():
    return {"_confirmationPopup": "ui/ConfirmationPopup"}


def texts(header_key, body_key, confirm_key, cancel_key, table="MenusTable"):
    return {"Header": loc(header_key, table), "MainText": loc(body_key, table) if body_key else None,
            "Confirm": loc(confirm_key, table), "Cancel": loc(cancel_key, table)}


# ---- Panels -------------------------------------------------------------------------------------------------------

def audio_panel():
    rows = [("Master", lambda n, y: slider_row(n, y, "audio_master")),
            ("Music", lambda n, y: slider_row(n, y, "audio_music")),
            ("Dialogue", lambda n, y: slider_row(n, y, "audio_dialogue")),
            ("Effects", lambda n, y: slider_row(n, y, "audio_effects")),
            ("Mute", lambda n, y: toggle_row(n, y, "audio_mute"))]
    children = [make(n, 180 - i * 64) for i, (n, make) in enumerate(rows)]
    return panel("Audio", "AudioSettingsPanel", 1, "panel_audio",
                 {"_mainVolumeSlider": "Master", "_muteToggle": "Mute", "_musicSlider": "Music",
                  "_dialogueSlider": "Dialogue", "_sfxSlider": "Effects"}, children)


def pause_main_panel():
    children = [settings_button("AudioButton", (0, 170), "button_audio", 1),
                settings_button("GameplayButton", (0, 30), "button_gameplay", 3),
                settings_button("QuitMatchButton", (0, -130), "button_quit_match", 0)]
    fields = {"_quitMatchButton": "QuitMatchButton", "_audioButton": "AudioButton",
              "_gamePlayButton": "GameplayButton",
              "_confirmationLocale": texts("quit_match_header", "quit_match_body", "quit_match_confirm", "cancel")}
    fields.update(confirmation_fields())
    return panel("Main", "PauseMainPanel", 0, "panel_paused", fields, children)


def screen(name, kind, fields, panels, extra):
    frame = image("Frame", (0, 0), FRAME_SIZE, "Interface/Panel", FRAME, raycast=True)
    frame["children"] = panels + extra
    return {"name": name, "active": False,
            "components": [stretch(), {"type": "Image", "fields": {"sprite": "Interface/White", "type": 1,
                                                                  "color": DIM}},
                           {"type": kind, "fields": fields}],
            "children": [frame]}


def pause_menu(panels):
    names = ["Frame/" + p["name"] for p in panels]
    close = plain_button("Close", (FRAME_SIZE[0] / 2 - 44, FRAME_SIZE[1] / 2 - 44), (52, 52), label="X", font=26)
    return screen("PauseMenu", "PauseMenuCanvas", {"_allPanels": names, "_closeButton": "Frame/Close"}, panels,
                  [close])


def confirmation_popup():
    body = image("Panel", (0, 0), (560, 300), "Interface/Panel", FRAME, raycast=True)
    body["children"] = [text("Header", (0, 100), (500, 48), font=30, bold=True, align=1, table="MenusTable"),
                        text("Body", (0, 25), (500, 90), font=20, align=1, table="MenusTable"),
                        plain_button("Confirm", (-130, -95), (220, 56), font=22),
                        plain_button("Cancel", (130, -95), (220, 56), font=22)]
    return {"name": "ConfirmationPopup",
            "components": [stretch(), {"type": "Image", "fields": {"sprite": "Interface/White", "type": 1,
                                                                  "color": DIM}},
                           {"type": "ConfirmationPopup",
                            "fields": {"_closeButton": "Panel/Cancel", "_confirmButton": "Panel/Confirm",
                                       "_headerText": "Panel/Header", "_mainText": "Panel/Body",
                                       "_confirmText": "Panel/Confirm/Label", "_declineText": "Panel/Cancel/Label",
                                       "_allowCancelShortcut": True}}],
            "children": [body]}


def conflict_popup():
    def side(name, x, title_key):
        back = {"name": "Background", "components": [stretch(), {"type": "Image", "fields": {
            "sprite": "Interface/White", "type": 1, "color": ROW, "raycastTarget": False}}]}
        return {"name": name, "components": [rect((x, 10), (300, 260))],
                "children": [back,
                             text("Title", (0, 100), (280, 36), title_key, font=24, bold=True, align=1,
                                  table="MenusTable"),
                             text("Chapter", (0, 50), (280, 30), align=1, table="MenusTable"),
                             text("Level", (0, 15), (280, 30), align=1, table="MenusTable"),
                             text("Timestamp", (0, -20), (280, 30), font=18, align=1, table="MenusTable"),
                             plain_button("Take", (0, -90), (240, 56), "conflict_take", table="MenusTable")]}

    def ui(name):
        return {"title": f"Panel/{name}/Title", "mainChapterText": f"Panel/{name}/Chapter",
                "mainVirelLevel": f"Panel/{name}/Level", "mainTimestamp": f"Panel/{name}/Timestamp",
                "button": f"Panel/{name}/Take"}

    body = image("Panel", (0, 0), (700, 440), "Interface/Panel", FRAME, raycast=True)
    body["children"] = [text("Header", (0, 180), (660, 40), "conflict_header", font=28, bold=True, align=1,
                             table="MenusTable"),
                        text("Body", (0, 145), (660, 30), "conflict_body", font=18, align=1, table="MenusTable"),
                        side("Local", -170, "conflict_local"), side("Cloud", 170, "conflict_cloud")]
    return {"name": "ConflictAlertPopup",
            "components": [stretch(), {"type": "Image", "fields": {"sprite": "Interface/White", "type": 1,
                                                                  "color": DIM}},
                           {"type": "ConflictAlertPopup",
                            "fields": {"_localUI": ui("Local"), "_cloudUI": ui("Cloud"),
                                       "_saveInfoTimestamp": loc("conflict_timestamp", "MenusTable"),
                                       "_saveInfoProgress": loc("conflict_progress", "MenusTable"),
                                       "_saveInfoVirelLevel": loc("conflict_level", "MenusTable"),
                                       "_saveInfoSaveCorrupted": loc("conflict_corrupted", "MenusTable")}}],
            "children": [body]}


def write(name, document):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    write("ConfirmationPopup", confirmation_popup())
    write("ConflictAlertPopup", conflict_popup())
    write("PauseMenu", pause_menu([pause_main_panel(), audio_panel()]))


if __name__ == "__main__":
    main()
