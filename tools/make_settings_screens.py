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

FRAME_SIZE = (640, 700)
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
                           {"type": "Image", "fields": {"sprite": "Interface/ButtonWhite", "type": 1, "color": BUTTON}},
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
    track = image("Track", (150, 0), (160, 18), "Interface/White", [0.7, 0.64, 0.82, 1], raycast=True)
    fill = image("Fill", (0, 0), (0, 0), "Interface/White", BUTTON)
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


TOP = FRAME_SIZE[1] / 2


def panel(name, kind, panel_type, title_key, fields, children):
    fields = dict(fields)
    fields["Type"] = panel_type
    return {"name": name, "active": False,
            "components": [stretch(), {"type": kind, "fields": fields}],
            "children": [text("Title", (0, TOP - 44), (460, 48), title_key, font=32, bold=True, align=1)] + children}


def stacked(rows, spacing=64, top=TOP - 120):
    return [make(n, top - i * spacing) for i, (n, make) in enumerate(rows)]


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
    children = stacked(rows)
    return panel("Audio", "AudioSettingsPanel", 1, "panel_audio",
                 {"_mainVolumeSlider": "Master", "_muteToggle": "Mute", "_musicSlider": "Music",
                  "_dialogueSlider": "Dialogue", "_sfxSlider": "Effects"}, children)


def pause_main_panel():
    children = [settings_button("AudioButton", (0, 150), "button_audio", 1),
                settings_button("VideoButton", (0, 80), "button_video", 6),
                settings_button("GameplayButton", (0, 10), "button_gameplay", 3),
                settings_button("ControllerButton", (0, -60), "button_controller", 7),
                settings_button("QuitMatchButton", (0, -150), "button_quit_match", 0)]
    fields = {"_quitMatchButton": "QuitMatchButton", "_audioButton": "AudioButton", "_videoButton": "VideoButton",
              "_gamePlayButton": "GameplayButton", "_controllerDiagramButton": "ControllerButton",
              "_confirmationLocale": texts("quit_match_header", "quit_match_body", "quit_match_confirm", "cancel")}
    fields.update(confirmation_fields())
    main = panel("Main", "PauseMainPanel", 0, "panel_paused", fields, children)
    # The controller page is offered only while a gamepad plays.
    main["components"].append({"type": "InputSpecificObjects", "fields": {"_gamepad": ["ControllerButton"]}})
    return main


# Face buttons by compass position, and what each family prints on them and on its other controls.
FAMILIES = {
    "Xbox": {"south": "A", "east": "B", "west": "X", "north": "Y", "shoulders": ("LB", "RB"),
             "triggers": ("LT", "RT"), "view": "View", "menu": "Menu"},
    "PlayStation": {"south": "\u2715", "east": "\u25cb", "west": "\u25a1", "north": "\u25b3", "shoulders": ("L1", "R1"),
                    "triggers": ("L2", "R2"), "view": "Touchpad", "menu": "Options"},
    "Switch": {"south": "B", "east": "A", "west": "Y", "north": "X", "shoulders": ("L", "R"),
               "triggers": ("ZL", "ZR"), "view": "\u2212", "menu": "+"},
}
# The match map's face-button actions: Xbox and PlayStation confirm with the south button, Switch with the east.
FACE_ACTIONS = {
    "Xbox": {"south": "pad_confirm", "east": "pad_back", "west": "pad_throw", "north": "pad_ability"},
    "PlayStation": {"south": "pad_confirm", "east": "pad_back", "west": "pad_throw", "north": "pad_ability"},
    "Switch": {"east": "pad_confirm", "south": "pad_back", "north": "pad_throw", "west": "pad_ability"},
}
PAD_BODY = [0.26, 0.24, 0.33, 1]
PAD_KEY = [0.93, 0.9, 0.97, 1]


def pad_key(name, pos, size, label, sprite="Interface/Circle", font=18):
    key = image(name, pos, size, sprite, PAD_KEY, sliced=sprite != "Interface/Circle")
    key["children"] = [text("Label", (0, 0), size, plain=label, font=font, bold=True, align=1)]
    return key


def gamepad_group(family):
    look = FAMILIES[family]
    body = image("Body", (0, 110), (380, 170), "Interface/Panel", PAD_BODY)
    face = {"south": (120, 80), "east": (155, 115), "west": (85, 115), "north": (120, 150)}
    keys = [pad_key("Face_" + side, (x, y - 110), (34, 34), look[side]) for side, (x, y) in face.items()]
    keys += [pad_key("LeftStick", (-120, 0), (52, 52), "LS"), pad_key("RightStick", (60, -45), (52, 52), "RS"),
             pad_key("DPad", (-60, -45), (46, 46), "+", "Interface/Panel", 26),
             pad_key("View", (-30, 30), (54, 24), look["view"], "Interface/Panel", 11),
             pad_key("Menu", (30, 30), (54, 24), look["menu"], "Interface/Panel", 11),
             pad_key("LeftShoulder", (-130, 100), (70, 26), look["shoulders"][0], "Interface/Panel", 14),
             pad_key("RightShoulder", (130, 100), (70, 26), look["shoulders"][1], "Interface/Panel", 14)]
    body["children"] = keys
    face_names = {side: look[side] for side in face}
    legend = [(face_names[side], key) for side, key in FACE_ACTIONS[family].items()]
    legend.sort(key=lambda entry: ["pad_confirm", "pad_back", "pad_throw", "pad_ability"].index(entry[1]))
    legend += [("{0} / {1}".format(*look["shoulders"]), "pad_allies"),
               ("{0} / {1}".format(*look["triggers"]), "pad_power"),
               ("LS", "pad_left_stick"), ("RS", "pad_right_stick"),
               ("+ \u25b2", "pad_profile"), ("+ \u25bc / " + look["view"], "pad_end_turn"),
               (look["menu"], "pad_pause")]
    rows = []
    for i, (glyph, key) in enumerate(legend):
        column, line = divmod(i, 6)
        x = -165 + column * 300
        y = -20 - line * 40
        rows.append(text("Key%d" % i, (x - 75, y), (120, 34), plain=glyph, font=18, bold=True, align=2))
        rows.append(text("Does%d" % i, (x + 80, y), (180, 34), key, font=18))
    return {"name": family, "components": [stretch()], "children": [body] + rows}


def gamepad_diagram_panel():
    groups = [gamepad_group(family) for family in ("Xbox", "PlayStation", "Switch")]
    return panel("Controller", "GamepadDiagramPanel", 7, "panel_controller",
                 {"_switchGroup": "Switch", "_xboxGroup": "Xbox", "_playstationGroup": "PlayStation"}, groups)


def video_panel():
    rows = [("Resolution", lambda n, y: option_row(n, y, "video_resolution", [])),
            ("Windowed", lambda n, y: toggle_row(n, y, "video_windowed")),
            ("VSync", lambda n, y: toggle_row(n, y, "video_vsync")),
            ("AntiAliasing", lambda n, y: option_row(n, y, "video_antialiasing", []))]
    children = stacked(rows) + [settings_button("Apply", (0, -TOP + 90), "video_apply", 6)]
    return panel("Video", "VideoSettingsPanel", 6, "panel_video",
                 {"_resolutionOptions": "Resolution", "_windowedToggle": "Windowed", "_vSyncToggle": "VSync",
                  "_antiAliasingOptions": "AntiAliasing", "_applyButton": "Apply",
                  "_antiAliasingLabels": [loc(k) for k in ("aa_off", "aa_2", "aa_4", "aa_8")]}, children)


GAMEPLAY_OPTIONS = [
    ("CancelThrow", "_cancelThrowOption", "_cancelThrowStrings", "gameplay_cancel_throw", ["side_left", "side_right"]),
    ("ColorBlind", "_colorBlindOption", None, "gameplay_colour_blind", []),
    ("CameraControls", "_cameraControlsOption", "_cameraControlsStrings", "gameplay_camera_controls",
     ["controls_drag", "controls_buttons"]),
    ("ThrowControls", "_throwControlsOption", "_throwControlsStrings", "gameplay_throw_controls",
     ["controls_drag", "controls_buttons"]),
    ("InvertCamera", "_invertCameraOption", "_InvertCameraStrings", "gameplay_invert_camera", ["off", "on"]),
    ("QuipSpeed", "_quipTextSpeedOption", "_quipTextSpeedStrings", "gameplay_quip_speed", ["speed_normal", "speed_slower"]),
    ("UIScale", "_uiScalingOption", "_uiScalingStrings", "gameplay_ui_scale", ["scale_large", "scale_small"]),
    ("LastStand", "_lastStandOption", "_lastStandStrings", "gameplay_last_stand", ["off", "last_stand_final"]),
    ("Accuracy", "_accuracyOption", "_accuracyStrings", "gameplay_accuracy", ["accuracy_normal", "accuracy_easy"]),
    ("StartWithBall", "_startWithBallOption", "_startWithBallStrings", "gameplay_start_ball", ["on", "off"]),
    ("StartWithHPTile", "_startWithHPTileOption", "_startWithHPTileStrings", "gameplay_start_tile", ["on", "off"]),
]


def gameplay_panel():
    rows = [(name, (lambda key, labels: lambda n, y: option_row(n, y, key, labels))(key, labels))
            for name, _, _, key, labels in GAMEPLAY_OPTIONS]
    children = stacked(rows, spacing=44, top=TOP - 100)
    lowest = TOP - 100 - 44 * len(rows)
    abandon = settings_button("AbandonRun", (-150, lowest - 16), "gameplay_abandon_run", 3, size=(270, 48))
    zor = settings_button("DialogueChoice", (150, lowest - 16), "gameplay_dialogue_choice", 3, size=(270, 48))
    fields = {"_abandonRun": "AbandonRun", "_abandonRunLabel": "AbandonRun/Label",
              "_abandonRunString": loc("gameplay_abandon_run"), "_abandonNightmareString": loc("gameplay_abandon_nightmare"),
              "_confirmationLocale": texts("abandon_header", "abandon_body", "abandon_confirm", "cancel"),
              "_zorPopupButton": "DialogueChoice",
              "_zorPopupLocale": texts("dialogue_choice_header", "dialogue_choice_body", "dialogue_choice_original",
                                       "dialogue_choice_alternative"),
              "_disableDuringTutorialNightmareChallenges": ["LastStand", "Accuracy", "StartWithBall", "StartWithHPTile"]}
    fields.update(confirmation_fields())
    for name, field, labels_field, _, labels in GAMEPLAY_OPTIONS:
        fields[field] = name
        if labels_field:
            fields[labels_field] = [loc(k) for k in labels]
    return panel("Gameplay", "GameplayPanel", 3, "panel_gameplay", fields, children + [abandon, zor])


def languages_panel():
    content = {"name": "Content",
               "components": [rect((0, -30), (400, FRAME_SIZE[1] - 220)),
                              {"type": "VerticalLayoutGroup",
                               "fields": {"spacing": 12, "childAlignment": 1, "childControlWidth": False,
                                          "childControlHeight": False, "childForceExpandWidth": False,
                                          "childForceExpandHeight": False}}]}
    view = {"name": "View", "components": [rect((0, -30), (420, FRAME_SIZE[1] - 200)),
                                           {"type": "ScrollRect", "fields": {"content": "Content", "horizontal": False}}],
            "children": [content]}
    view["children"][0]["components"][0] = rect((0, 0), (0, 0), (0, 0), (1, 1))
    return panel("Languages", "LanguagesSettingsPanel", 2, "panel_languages",
                 {"_scrollRect": "View", "_languageButtonTemplate": "ui/LanguageButton",
                  "_spacerTemplate": "ui/LanguageSpacer", "_localeSpriteMap": []}, [view])


def language_button():
    button = settings_button("LanguageButton", (0, 0), None, 2, size=(360, 52))
    return button


def language_spacer():
    return {"name": "Spacer", "components": [rect((0, 0), (360, 24))]}


def save_data_panel():
    fields = {"_deleteSaveGameButton": "Delete",
              "_confirmationLocale": texts("delete_header", "delete_body", "delete_confirm", "cancel")}
    fields.update(confirmation_fields())
    return panel("SaveData", "SaveDataPanel", 4, "panel_savedata", fields,
                 [text("Explain", (0, 100), (520, 120), "savedata_explain", font=22, align=1),
                  settings_button("Delete", (0, -60), "savedata_delete", 4)])


def studio_panel():
    buttons = [("Credits", "studio_credits"), ("Support", "studio_support"), ("Legal", "studio_legal"),
               ("Twitter", "studio_twitter"), ("Facebook", "studio_facebook"), ("Instagram", "studio_instagram"),
               ("Discord", "studio_discord"), ("Website", "studio_website")]
    children = [settings_button(n, (0, TOP - 130 - i * 62), k, 5) for i, (n, k) in enumerate(buttons)]
    return panel("Studio", "KibraGamesPanel", 5, "panel_studio",
                 {"_creditsButton": "Credits", "_customerSupportButton": "Support", "_customerLegalButton": "Legal",
                  "_socialTwitterButton": "Twitter", "_socialFacebookButton": "Facebook",
                  "_socialInstagramButton": "Instagram", "_socialDiscordButton": "Discord",
                  "_kibraGamesWebsiteButton": "Website",
                  "_customerSupportURL": "", "_customerLegalURL": "", "_socialTwitterURL": "",
                  "_socialFacebookURL": "", "_socialInstagramURL": "", "_discordURL": "",
                  "_kibraGamesWebsiteURL": ""}, children)


def full_main_panel():
    buttons = [("AudioButton", "button_audio", 1), ("VideoButton", "button_video", 6),
               ("GameplayButton", "button_gameplay", 3), ("LanguagesButton", "button_languages", 2),
               ("SaveDataButton", "button_savedata", 4), ("StudioButton", "button_studio", 5)]
    children = [settings_button(n, (0, TOP - 130 - i * 66), k, t) for i, (n, k, t) in enumerate(buttons)]
    children.append(settings_button("QuitGameButton", (0, -TOP + 70), "button_quit_game", 0))
    fields = {"_quitGameButton": "QuitGameButton",
              "_quitConfirmationText": texts("quit_game_header", None, "quit_game_confirm", "cancel")}
    fields.update(confirmation_fields())
    return panel("Main", "MainSettingsPanel", 0, "panel_settings", fields, children)


def full_settings(panels):
    names = ["Frame/" + p["name"] for p in panels]
    back = plain_button("Back", (-FRAME_SIZE[0] / 2 + 44, FRAME_SIZE[1] / 2 - 44), (52, 52), label="<", font=26)
    fields = {"_allPanels": names, "_backButton": "Frame/Back",
              "_videoConfirmationText": texts("video_header", "video_body", "video_confirm", "video_discard")}
    fields.update(confirmation_fields())
    document = screen("FullSettings", "FullSettingsCanvas", fields, panels, [back])
    document["components"].insert(2, {"type": "CanvasGroup"})
    return document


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
    write("PauseMenu", pause_menu([pause_main_panel(), audio_panel(), video_panel(), gameplay_panel(),
                                   gamepad_diagram_panel()]))
    write("FullSettings", full_settings([full_main_panel(), audio_panel(), video_panel(), gameplay_panel(),
                                         languages_panel(), save_data_panel(), studio_panel()]))
    write("LanguageButton", language_button())
    write("LanguageSpacer", language_spacer())


if __name__ == "__main__":
    main()
