"""The main-menu scene (build index 0): title, a slowly turning view of the first arena, the
main controls, stage cards, level pages, arcade records, settings pages, the first-run notice,
the rate prompt and a banner slot. make_scenes.py calls build() with its own helpers."""

INK = [0.07, 0.06, 0.08, 1.0]
LEVEL = [0.30, 0.25, 0.24, 1]
BTN = [0.22, 0.19, 0.20, 1]
CARD = [0.12, 0.10, 0.12, 0.94]
LOCKED_TINT = [0.38, 0.36, 0.38, 1]
# The gun entry's label is dark, for the white it turns when unlocked: a light grey keeps it readable while locked.
GUN_LOCKED_TINT = [0.62, 0.60, 0.62, 1]
# A locked entry that says how to unlock it dims less than the default, so the hint stays readable.
HINT_DIM = [0.8, 0.8, 0.8, 0.9]
STAGE_ART = [[0.36, 0.45, 0.24, 1], [0.62, 0.26, 0.14, 1], [0.46, 0.44, 0.41, 1], [0.22, 0.24, 0.42, 1]]
STAGE_NAMES = ["THE YARD", "EMBER KEEP", "ASH FIELDS", "NIGHT WALLS"]
# Scenes of each stage: button i plays scene i + 1.
STAGES = [(1, 6), (7, 9), (10, 14), (15, 19)]
M = "Menu"


def build(levels, h):
    rect, node, text, stretch = h.rect, h.node, h.text, h.stretch
    TEXT, ACCENT, PANEL = h.TEXT, h.ACCENT, h.PANEL

    def bind(op, arg=None, target=M, comp="menu_yonetici"):
        b = {"target": target, "component": comp, "op": op}
        if arg is not None:
            b["arg"] = arg
        return b

    def show(path, on):
        return {"target": path, "component": "GameObject", "op": "set_active", "arg": on}

    def btn(name, label, anchor, pos, size, clicks, color=BTN, font=28, interactable=True, raw=False,
            children=None, label_color=TEXT, active=None, label_y=0, dim=None):
        bg = {"type": "RawImage", "color": color} if raw else {"type": "Image", "sprite": "rounded", "color": color}
        comps = [rect(anchor, pos, size), bg, {"type": "Button", "on_click": clicks}]
        if not interactable:
            comps[2]["interactable"] = False
        if dim:
            comps[2]["disabled_tint"] = dim
        kids = [text("Label", label, [0.5, 0.5], [0, label_y], size, font=font, bold=True, color=label_color)]
        return node(name, comps, kids + (children or []), active=active)

    def pill(name, label, anchor=(0.5, 1), pos=(0, 6), pivot=(0.5, 0), size=(110, 30)):
        return node(name, [rect(list(anchor), list(pos), list(size), pivot=list(pivot)),
                           {"type": "Image", "sprite": "rounded", "color": ACCENT, "raycast_target": False}],
                    [text("Label", label, [0.5, 0.5], [0, 0], list(size), font=18, bold=True, color=[0.1, 0.06, 0.04, 1])])

    def underline(name):
        return node(name, [rect([0.5, 0], [0, -12], [64, 6], pivot=[0.5, 0.5]),
                           {"type": "Image", "sprite": "rounded", "color": ACCENT, "raycast_target": False}])

    def panel(name, size, children, anim="menu_panel", active=False, color=INK):
        comps = [rect([0.5, 0.5], [0, 30], list(size)), {"type": "Image", "sprite": "rounded", "color": color},
                 {"type": "CanvasGroup"}]
        if anim:
            comps.append({"type": "Animator", "controller": anim})
        return node(name, comps, children, active=active)

    def close_x(clicks):
        return btn("Close", "X", [1, 1], [-16, -16], [64, 64], clicks, color=[0.30, 0.28, 0.30, 0.95], font=30)

    # --- main controls ---------------------------------------------------------------------
    y0, step, bh = 155, 62, 54
    col = [
        btn("Continue", "CONTINUE", [0.5, 0.5], [0, y0], [380, bh], [bind("en_son_level_oyna")],
            color=[0.85, 0.42, 0.13, 0.95]),
        btn("Levels", "LEVELS", [0.5, 0.5], [0, y0 - step], [380, bh], [bind("stage_menu_ac")]),
        btn("Arcade", "ARCADE", [0.5, 0.5], [0, y0 - 2 * step], [380, bh],
            [bind("arcade_menu_fix"), bind("secili_level_oyna", 20)], interactable=False, label_y=8, dim=HINT_DIM,
            children=[text("ArcadeLocked", "Finish stage 2 to unlock", [0.5, 0], [0, 1], [360, 22], font=16,
                           color=[0.95, 0.85, 0.72, 1])]),
        btn("GunLevels", "GUN LEVELS", [0.5, 0.5], [0, y0 - 3 * step], [380, bh], [bind("level_menu_ac", 5)],
            interactable=False, raw=True, color=GUN_LOCKED_TINT, label_color=[0.12, 0.09, 0.08, 1], label_y=8,
            dim=HINT_DIM,
            children=[text("GunLocked", "Finish stage 2 to unlock", [0.5, 0], [0, 1], [360, 22], font=16,
                           color=[0.12, 0.08, 0.06, 1])]),
        btn("Settings", "SETTINGS", [0.5, 0.5], [0, y0 - 4 * step], [380, bh], [bind("Ayarlar_menu_ac")]),
        btn("Quit", "QUIT", [0.5, 0.5], [0, y0 - 5 * step], [380, bh], [bind("oyunu_kapat")],
            color=[0.25, 0.10, 0.09, 0.9]),
    ]
    links = node("Links", [rect([0.5, 0.5], [0, -150], [440, 100])], [
        btn("Rate", "RATE US", [0.5, 0.5], [-105, 25], [200, 44], [bind("rate")], font=17),
        btn("Developer", "DEVELOPER", [0.5, 0.5], [105, 25], [200, 44], [bind("open_play_Store")], font=17),
        btn("SecondGame", "MORE GAMES", [0.5, 0.5], [-105, -27], [200, 44], [bind("open_second_game")], font=17),
        btn("Videos", "VIDEOS", [0.5, 0.5], [105, -27], [200, 44], [bind("open_youtube")], font=17),
    ])
    records = node("Records", [rect([0.5, 0.5], [0, 60], [420, 190]),
                               {"type": "Image", "sprite": "rounded", "color": [0.08, 0.07, 0.09, 0.72]}], [
        text("Heading", "ARCADE RECORDS", [0.5, 1], [0, -18], [400, 40], font=26, bold=True, color=ACCENT),
        text("MaxKill", "Maximum kills in a play: 0", [0.5, 0.5], [0, 0], [400, 36], font=22),
        text("MaxWave", "Highest wave reached: 0", [0.5, 0.5], [0, -44], [400, 36], font=22),
    ])
    # Between the title and the banner's edge (15% of the screen at most), whatever the shape.
    main_controls = node("MainControls", [rect([0, 0.15], [0, 0], [0, 0], pivot=[0.5, 0.5], anchor_max=[1, 0.83])], [
        node("Column", [rect([0.5, 0.5], [-300, 0], [420, 400])], col),
        node("Side", [rect([0.5, 0.5], [330, 0], [440, 400])], [records, links]),
        btn("Info", "i", [1, 1], [-24, -24], [56, 56], [show(M + "/About", True)], font=26),
    ])

    # --- stage cards and level pages -----------------------------------------------------
    cards, locks = [], []
    for k, (first, last) in enumerate(STAGES):
        unlocked = k == 0
        span = "Tutorial and levels 2-6" if k == 0 else "Levels %d-%d" % (first, last)
        lock = node("Lock", [rect([0.5, 0.5], [0, -20], [200, 120]),
                             {"type": "Image", "sprite": "rounded", "color": [0.04, 0.03, 0.05, 0.82]}], [
            text("Label", "LOCKED", [0.5, 0.5], [0, 18], [200, 40], font=26, bold=True),
            text("Hint", "Finish stage %d" % k if k else "", [0.5, 0.5], [0, -22], [200, 30], font=17),
        ], active=not unlocked)
        card = node("Stage%d" % (k + 1), [
            rect([0.5, 0.5], [-390 + 260 * k, -30], [236, 330]),
            {"type": "RawImage", "color": [1, 1, 1, 1] if unlocked else LOCKED_TINT},
            {"type": "Button", "on_click": [bind("level_menu_ac", k + 1)], "interactable": unlocked,
             "disabled_tint": HINT_DIM},
        ], [
            node("Art", [rect([0, 0], [0, 0], [-12, -12], anchor_max=[1, 1], pivot=[0.5, 0.5]),
                         {"type": "Image", "color": STAGE_ART[k], "raycast_target": False}]),
            text("Number", "STAGE %d" % (k + 1), [0.5, 1], [0, -22], [220, 44], font=30, bold=True),
            text("Name", STAGE_NAMES[k], [0.5, 1], [0, -66], [220, 30], font=20, color=[1, 0.92, 0.8, 1]),
            text("Span", span, [0.5, 0], [0, 22], [224, 28], font=16),
            lock,
        ] + ([node("StageArrow", [rect([0.5, 1], [0, 6], [120, 30], pivot=[0.5, 0]),
                                  {"type": "Image", "sprite": "rounded", "color": ACCENT, "raycast_target": False}],
                   [text("Label", "LATEST", [0.5, 0.5], [0, 0], [120, 30], font=18, bold=True,
                         color=[0.1, 0.06, 0.04, 1])])] if k == 0 else []))
        cards.append(card)
        locks.append(M + "/StageMenu/Stage%d/Lock" % (k + 1))
    stage_menu = panel("StageMenu", (1120, 500), [
        text("Title", "CHOOSE A STAGE", [0.5, 1], [0, -26], [700, 60], font=40, bold=True, color=ACCENT),
        close_x([bind("kapat")]),
    ] + cards)

    label_of = dict(levels)
    buttons, pages = [], []
    for k, (first, last) in enumerate(STAGES):
        row = []
        count = last - first + 1
        for j, scene in enumerate(range(first, last + 1)):
            x = (j - (count - 1) / 2.0) * 160
            label = "TUTORIAL" if scene == 1 else label_of.get(scene, str(scene))
            row.append(btn("Level%d" % scene, label, [0.5, 0.5], [x, -10], [140, 96],
                           [bind("secili_level_oyna", scene)], interactable=False, font=22 if scene == 1 else 34,
                           color=LEVEL))
            buttons.append(M + "/LevelMenus/Stage%dPage/Level%d" % (k + 1, scene))
        pages.append(node("Stage%dPage" % (k + 1), [stretch()], [
            text("Stage", "STAGE %d  -  %s" % (k + 1, STAGE_NAMES[k]), [0.5, 1], [0, -90], [800, 40], font=26,
                 color=[1, 0.92, 0.8, 1]),
        ] + row, active=False))
    guns, gun_buttons = [], []
    gun_levels = [(i, l) for i, l in levels if i >= 21]
    for j, (scene, label) in enumerate(gun_levels):
        x = (j - (len(gun_levels) - 1) / 2.0) * 160
        guns.append(btn("Gun%d" % (j + 1), "G%d" % (j + 1), [0.5, 0.5], [x, -10], [140, 96],
                        [bind("secili_level_oyna", scene)], interactable=False, font=34, color=LEVEL))
        gun_buttons.append(M + "/LevelMenus/GunPage/Gun%d" % (j + 1))
    pages.append(node("GunPage", [stretch()], [
        text("Stage", "GUN LEVELS  -  one gun, one range each", [0.5, 1], [0, -90], [800, 40], font=26,
             color=[1, 0.92, 0.8, 1]),
    ] + guns, active=False))
    common = node("Common", [stretch()], [
        text("Title", "CHOOSE A LEVEL", [0.5, 1], [0, -26], [700, 60], font=40, bold=True, color=ACCENT),
        btn("Back", "STAGES", [0, 1], [20, -20], [150, 56], [bind("stage_menu_ac")], font=22),
        close_x([bind("kapat")]),
        text("Legend", "Dimmed levels are locked: finish the ones before them.", [0.5, 0], [0, 30], [900, 30],
             font=18, color=[0.85, 0.8, 0.75, 1]),
    ])
    level_arrow = pill("LevelArrow", "NEXT")
    level_menus = node("LevelMenus", [rect([0.5, 0.5], [0, 30], [1120, 500]),
                                      {"type": "Image", "sprite": "rounded", "color": INK},
                                      {"type": "CanvasGroup"}, {"type": "Animator", "controller": "menu_panel"}],
                       [common] + pages + [level_arrow], active=False)

    # --- settings ----------------------------------------------------------------------
    def slider(name, lo, hi, on_change, y, at):
        return node(name, [rect([0.5, 0.5], [0, y], [520, 44]),
                           {"type": "Image", "sprite": "rounded", "color": [0.2, 0.18, 0.2, 1]},
                           {"type": "Slider", "min_value": lo, "max_value": hi, "whole_numbers": True, "value": lo,
                            "on_value_changed": [bind(on_change)],
                            "fill_rect": "%s/%s/Fill" % (at, name),
                            "handle_rect": "%s/%s/HandleArea/Handle" % (at, name)}], [
            node("Fill", [rect([0, 0], [0, 0], [0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5]),
                          {"type": "Image", "sprite": "rounded", "color": [0.85, 0.42, 0.13, 1], "fill_method": "horizontal",
                           "raycast_target": False}]),
            node("HandleArea", [rect([0, 0], [0, 0], [0, 0], anchor_max=[1, 1], pivot=[0.5, 0.5])], [
                node("Handle", [rect([0, 0.5], [0, 0], [54, 54], pivot=[0.5, 0.5]),
                                {"type": "Image", "sprite": "circle", "color": [0.98, 0.94, 0.88, 1], "raycast_target": False}]),
            ]),
        ])

    def page(name, title, children):
        return node(name, [stretch(), {"type": "CanvasGroup"}, {"type": "Animator", "controller": "menu_open"}],
                    [text("Heading", title, [0.5, 1], [0, -100], [600, 44], font=30, bold=True)] + children,
                    active=False)

    general = node("General", [stretch()], [
        btn("Controls", "CONTROLS", [0.5, 0.5], [0, 70], [380, 76], [bind("kontrol_menu_ac")]),
        btn("Sound", "SOUND", [0.5, 0.5], [0, -20], [380, 76], [bind("ses_menu_ac")]),
        btn("Graphics", "GRAPHICS", [0.5, 0.5], [0, -110], [380, 76], [bind("open_graphics_menu")]),
    ])
    controls = page("ControlsPage", "LOOK SENSITIVITY", [
        slider("SensitivitySlider", 5, 100, "hassasiyet_ayarla", 0, M + "/Settings/ControlsPage"),
        text("Value", "%25", [0.5, 0.5], [0, -60], [200, 44], font=30, bold=True, color=ACCENT),
        text("Hint", "How far the view turns for a drag on the right half of the screen", [0.5, 0.5], [0, -110],
             [700, 30], font=18),
    ])
    sound = page("SoundPage", "VOLUME", [
        slider("VolumeSlider", 0, 100, "ses_ayarla", 0, M + "/Settings/SoundPage"),
        text("Value", "%100", [0.5, 0.5], [0, -60], [200, 44], font=30, bold=True, color=ACCENT),
    ])
    fps_row = [btn("Fps%d" % f, str(f), [0.5, 0.5], [-195 + 130 * i, -26], [110, 56], [bind("set_fps_limit", f)], font=26)
               for i, f in enumerate([45, 60, 90, 120])]
    msaa_row = [btn("Msaa%d" % m, l, [0.5, 0.5], [-130 + 130 * i, -150], [110, 56], [bind("set_anti_aliasing", m)], font=24)
                for i, (m, l) in enumerate([(0, "OFF"), (2, "2X"), (4, "4X")])]
    graphics = page("GraphicsPage", "GRAPHICS", [
        text("ScaleLabel", "RENDER SCALE", [0.5, 0.5], [-335, 75], [130, 30], font=18, align="right"),
        slider("ScaleSlider", 3, 20, "set_resolution", 75, M + "/Settings/GraphicsPage"),
        text("FpsLabel", "FRAME-RATE LIMIT", [0.5, 0.5], [0, 22], [400, 30], font=20),
        node("FpsButtons", [stretch()], fps_row),
        text("MsaaLabel", "ANTI-ALIASING", [0.5, 0.5], [0, -102], [400, 30], font=20),
        node("MsaaButtons", [stretch()], msaa_row),
        underline("FpsHighlight"), underline("MsaaHighlight"),
    ])
    settings = panel("Settings", (820, 500), [
        text("Title", "SETTINGS", [0.5, 1], [0, -26], [600, 60], font=40, bold=True, color=ACCENT),
        close_x([bind("kapat")]),
        btn("Back", "BACK", [0, 1], [20, -20], [150, 56], [bind("ayarlar_menusu_sifirla")], font=22, active=False),
        general, controls, sound, graphics,
    ])
    G = M + "/Settings/GraphicsPage"

    # --- notices -----------------------------------------------------------------------
    back_to_main = [show(M + "/MainControls", True)]
    warning = panel("Warning", (760, 380), [
        text("Title", "WELCOME TO EMBERFALL", [0.5, 1], [0, -30], [700, 60], font=36, bold=True, color=ACCENT),
        text("Body1", "Drag the joystick on the left to walk and drag on the right half to look.", [0.5, 0.5],
             [0, 40], [720, 30], font=20),
        text("Body2", "Clear every enemy to finish a level. Start with the tutorial.", [0.5, 0.5], [0, 0], [720, 30],
             font=20),
        text("Body3", "This game shows adverts between levels and offers one to revive you.", [0.5, 0.5],
             [0, -40], [720, 30], font=20),
        btn("Ok", "LET'S GO", [0.5, 0], [0, 30], [260, 64], [show(M + "/Warning", False)] + back_to_main,
            color=[0.85, 0.42, 0.13, 0.95]),
    ], anim=None)
    rate_menu = panel("RateMenu", (700, 320), [
        text("Title", "ENJOYING EMBERFALL?", [0.5, 1], [0, -30], [660, 60], font=34, bold=True, color=ACCENT),
        text("Body", "A rating in the store helps other players find the game.", [0.5, 0.5], [0, 20], [660, 30],
             font=20),
        btn("RateNow", "RATE NOW", [0.5, 0], [-140, 30], [240, 64], [bind("rate"), show(M + "/RateMenu", False)] + back_to_main,
            color=[0.85, 0.42, 0.13, 0.95]),
        btn("Later", "LATER", [0.5, 0], [140, 30], [240, 64], [show(M + "/RateMenu", False)] + back_to_main),
    ], anim=None)
    about = panel("About", (640, 300), [
        text("Title", "EMBERFALL", [0.5, 1], [0, -30], [600, 60], font=36, bold=True, color=ACCENT),
        text("Body", "A first-person fight through four stages, an arcade and five gun levels.", [0.5, 0.5],
             [0, 10], [600, 30], font=19),
        btn("Ok", "OK", [0.5, 0], [0, 26], [200, 60], [show(M + "/About", False)]),
    ], anim=None)

    menu_fields = {
        "type": "menu_yonetici",
        "main_controls": M + "/MainControls", "ayarlar": M + "/Settings", "genel_ayarlar": M + "/Settings/General",
        "kontrol_ayar": M + "/Settings/ControlsPage", "graphics_settings": G, "ses_ayar": M + "/Settings/SoundPage",
        "geri_button": M + "/Settings/Back", "level_menuler": M + "/LevelMenus", "stage_menu": M + "/StageMenu",
        "arcade_uyari": M + "/MainControls/Column/Arcade/ArcadeLocked",
        "gun_level_warning": M + "/MainControls/Column/GunLevels/GunLocked",
        "level_arrows": M + "/LevelMenus/LevelArrow", "stage_arrows": M + "/StageMenu/Stage1/StageArrow",
        "warning": M + "/Warning", "info_button": M + "/MainControls/Info", "rate_menu": M + "/RateMenu",
        "game_finished_text": M + "/GameFinished",
        "select_highlight_fps": G + "/FpsHighlight", "select_highlight_msaa": G + "/MsaaHighlight",
        "fps_buttons": [G + "/FpsButtons/Fps%d" % f for f in (45, 60, 90, 120)],
        "msaa_buttons": [G + "/MsaaButtons/Msaa%d" % m for m in (0, 2, 4)],
        "ses_txt": M + "/Settings/SoundPage/Value", "hassasiyet_txt": M + "/Settings/ControlsPage/Value",
        "max_wave": M + "/MainControls/Side/Records/MaxWave", "max_kill": M + "/MainControls/Side/Records/MaxKill",
        "level_menu_sayisi": 5,
        "hassasiyet_slider": M + "/Settings/ControlsPage/SensitivitySlider",
        "ses_slider": M + "/Settings/SoundPage/VolumeSlider", "resolution_slider": G + "/ScaleSlider",
        "butonlar": buttons, "stage_butonlar": [M + "/StageMenu/Stage%d" % (k + 1) for k in range(4)],
        "gun_level_buttons": gun_buttons, "locks": locks,
        "arcade_menu": M + "/MainControls/Column/Arcade", "gun_menu": M + "/MainControls/Column/GunLevels",
    }
    menu = node(M, [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 0.5}, stretch(),
                    menu_fields,
                    {"type": "banner_control", "pozisyon": "bottom", "bottom_ui": M + "/Footer"}], [
        text("Title", "EMBERFALL", [0.5, 1], [0, -22], [900, 100], font=88, bold=True, color=ACCENT),
        text("GameFinished", "You have finished the story: the arcade and the gun levels are yours.", [0.5, 1],
             [0, -118], [900, 34], font=22, color=[1, 0.9, 0.6, 1], active=False),
        node("Footer", [rect([0, 0], [0, 0], [0, 40], anchor_max=[1, 0], pivot=[0.5, 0]),
                        {"type": "Image", "color": [0.05, 0.04, 0.06, 0.6], "raycast_target": False}],
             [text("Label", "Emberfall 1.0  -  made for touch screens", [0.5, 0.5], [0, 0], [800, 30], font=16,
                   color=[0.8, 0.76, 0.7, 1])]),
        main_controls, stage_menu, level_menus, settings, about, warning, rate_menu,
        # Every pressed button clicks.
        node("Tap", [{"type": "AudioSource", "clip": "ui_click", "volume": 0.7}, {"type": "MenuSound", "tap": True}]),
    ])
    backdrop = node("CameraRig", [{"type": "Animator", "controller": "menu_orbit"}], [
        node("MenuCamera", [{"type": "Camera", "field_of_view": 60}], position=[0, 9, 26], rotation=[-14, 0, 0]),
    ])
    adverts = node("Adverts", [{"type": "reklam_kontrol"}], tag="reklam_objesi")
    return {"name": "main_menu", "objects": h.environment_nodes() + [
        {"template": "arena_0", "name": "Arena"}, backdrop, adverts, menu]}
