#!/usr/bin/env python3
"""Writes the scene and template files under assets/ from one description, so every
level scene shares the same player rig and HUD templates and stays short."""
import json
import math
import os
import random
import re
import sys

import weapon_content
from scene_nodes import node, rect

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

STONE = [0.47, 0.43, 0.40, 1]
STONE_DARK = [0.30, 0.27, 0.26, 1]
ASH = [0.62, 0.59, 0.56, 1]
EMBER = [0.95, 0.45, 0.14, 1]
MOSS = [0.36, 0.45, 0.24, 1]
BONE = [0.89, 0.84, 0.72, 1]
WOOD = [0.48, 0.33, 0.22, 1]
RUST = [0.58, 0.30, 0.18, 1]
STEEL = [0.55, 0.60, 0.65, 1]
PANEL = [0.08, 0.07, 0.09, 0.78]
TEXT = [0.96, 0.92, 0.85, 1]
ACCENT = [0.98, 0.55, 0.18, 1]
RED = [0.75, 0.10, 0.08, 1]


def stretch():
    return {"type": "UiRect", "anchor_min": [0, 0], "anchor_max": [1, 1], "pivot": [0.5, 0.5],
            "anchored_position": [0, 0], "size": [0, 0]}


def text(name, s, anchor, pos, size, font=32, color=TEXT, active=None, align="center", bold=False):
    return node(name, [rect(anchor, pos, size), {"type": "Text", "text": s, "font_size": font, "color": color,
                                                  "alignment": align, "bold": bold}], active=active)


def button(name, label, anchor, pos, size, target, comp, op, arg=None, color=PANEL, font=30, active=None, sprite="rounded"):
    b = {"target": target, "component": comp, "op": op}
    if arg is not None:
        b["arg"] = arg
    return node(name, [rect(anchor, pos, size), {"type": "Image", "sprite": sprite, "color": color},
                       {"type": "Button", "on_click": [b] if op else []}],
                [text("Label", label, [0.5, 0.5], [0, 0], size, font=font, bold=True)], active=active)


def panel(name, children, active=False, color=PANEL, size=(560, 520), modal=True):
    """A centred panel; a modal one hides and dims the HUD beneath it while shown."""
    comps = [rect([0.5, 0.5], [0, 0], list(size)), {"type": "Image", "sprite": "rounded", "color": color}]
    if modal:
        comps.append({"type": "ModalPanel"})
    return node(name, comps, children, active=active)


def player_menu_button(name, label, y, op, comp="oyun_ici_kontrol", color=PANEL):
    return button(name, label, [0.5, 0.5], [0, y], [360, 72], "#Player", comp, op, color=color)


def hit_marker():
    """Ticks around the crosshair that flash when a hit hurts an enemy; red and wider for a critical."""
    def ticks(name, gap, length, width, colour):
        bars = [("Up", [0, gap], [width, length]), ("Down", [0, -gap], [width, length]),
                ("Left", [-gap, 0], [length, width]), ("Right", [gap, 0], [length, width])]
        # Each tick over a dark rim, so it reads on a bright sky too.
        parts = []
        for n, pos, size in bars:
            parts.append(node(n + "Rim", [rect([0.5, 0.5], pos, [size[0] + 3, size[1] + 3], pivot=[0.5, 0.5]),
                                          {"type": "Image", "color": [0, 0, 0, 0.6], "raycast_target": False}]))
            parts.append(node(n, [rect([0.5, 0.5], pos, size, pivot=[0.5, 0.5]),
                                  {"type": "Image", "color": colour, "raycast_target": False}]))
        return node(name, None, parts, active=False)
    return node("HitMarker", [rect([0.5, 0.5], [0, 0], [80, 80], pivot=[0.5, 0.5]),
                              {"type": "HitMarker", "hit": "HitMarker/Hit", "critical": "HitMarker/Critical",
                               "hit_sound": "HitMarker/HitSound", "critical_sound": "HitMarker/CriticalSound"}], [
        ticks("Hit", 17, 12, 3, [1, 1, 1, 0.95]),
        ticks("Critical", 22, 16, 4, [1, 0.22, 0.12, 1]),
        node("HitSound", [{"type": "AudioSource", "clip": "hit", "volume": 0.9}]),
        node("CriticalSound", [{"type": "AudioSource", "clip": "critical_hit", "volume": 1.0}]),
    ])


def stinger(clip):
    """A menu sound that plays as its panel shows, heard through the game's mute behind the panel."""
    return node("Stinger", [{"type": "AudioSource", "clip": clip, "play_on_awake": True, "volume": 0.8},
                            {"type": "MenuSound"}])


def hud_template():
    pause = panel("PauseMenu", [
        text("Title", "PAUSED", [0.5, 0.5], [0, 170], [500, 80], font=54, bold=True),
        player_menu_button("Resume", "RESUME", 60, "oyun_devam_ettir", color=[0.85, 0.42, 0.13, 0.95]),
        player_menu_button("Restart", "RESTART", -30, "sahne_yenile"),
        player_menu_button("MainMenu", "MAIN MENU", -120, "ana_menuye_don"),
    ])
    # The whole panel, buttons and all, fades in as it pops.
    pause["components"] += [{"type": "CanvasGroup"}, {"type": "Animator", "controller": "menu_open"}]
    complete = panel("LevelCompleteMenu", [
        text("Title", "LEVEL COMPLETE", [0.5, 0.5], [0, 170], [520, 80], font=50, bold=True, color=ACCENT),
        player_menu_button("Next", "NEXT LEVEL", 60, "sonraki_level_oyna", color=[0.85, 0.42, 0.13, 0.95]),
        player_menu_button("Restart", "RESTART", -30, "sahne_yenile"),
        player_menu_button("MainMenu", "MAIN MENU", -120, "ana_menuye_don"),
        stinger("win_stinger"),
    ])
    revive = node("Revive", [rect([0.5, 0.5], [0, -190], [480, 120])], [
        button("WatchAdvert", "WATCH AN ADVERT TO REVIVE", [0.5, 0.5], [0, 20], [460, 64], "#Player",
               "oyun_ici_kontrol", "takas_reklami_al", color=[0.20, 0.45, 0.25, 0.95], font=24),
        text("Message", "The advert could not be shown", [0.5, 0.5], [0, -40], [460, 40], font=22, active=False),
    ])
    death = panel("DeathMenu", [
        # Title, then the cause line in its own band between the title and the buttons.
        text("Title", "YOU DIED", [0.5, 0.5], [0, 200], [500, 80], font=56, bold=True, color=[0.9, 0.2, 0.15, 1]),
        player_menu_button("Restart", "RESTART", 62, "sahne_yenile"),
        player_menu_button("MainMenu", "MAIN MENU", -26, "ana_menuye_don"),
        text("BlastDeath", "Caught in a blast", [0.5, 0.5], [0, 140], [500, 40], font=26, active=False),
        text("LavaDeath", "Burned in the lava", [0.5, 0.5], [0, 140], [500, 40], font=26, active=False),
        revive,
        text("ReviveHint", "One revive per level", [0.5, 0.5], [0, -100], [500, 36], font=20),
        stinger("lose_stinger"),  # after the children the game addresses by number
    ], size=(600, 560))
    revive_info = panel("ReviveInfo", [
        text("Title", "YOU ARE BACK", [0.5, 0.5], [0, 80], [500, 70], font=46, bold=True, color=ACCENT),
        text("Body", "Three seconds of damage protection start when you continue.", [0.5, 0.5], [0, 10], [520, 60],
             font=22),
        button("Continue", "CONTINUE", [0.5, 0.5], [0, -80], [360, 72], "#Player", "karakter_kontrol", "dewamke",
               color=[0.85, 0.42, 0.13, 0.95]),
    ], size=(580, 300))
    health = node("HealthBar", [rect([0, 1], [30, -30], [320, 28]),
                                {"type": "Image", "sprite": "rounded", "color": [0.1, 0.08, 0.08, 0.7]}], [
        node("Fill", [rect([0, 0.5], [4, 0], [312, 20]),
                      {"type": "Image", "sprite": "rounded", "color": [0.80, 0.16, 0.12, 1],
                       "fill_method": "horizontal"}]),
        # Wide enough for "You have damage protection for N seconds" at this size, and low enough
        # to clear the counter, the instruction and the boss bar at the top centre on any screen.
        node("Protection", [rect([0, 0.5], [0, -185], [440, 34]),
                            {"type": "Image", "sprite": "rounded", "color": [0.25, 0.55, 0.85, 0.6]}], [
            text("Timer", "", [0.5, 0.5], [0, 0], [420, 34], font=18),
        ], active=False),
    ])
    attack = node("AttackButtons", [rect([1, 0], [-60, 60], [300, 260])], [
        node("Attack", [rect([1, 0], [0, 0], [170, 170]), {"type": "Image", "sprite": "circle", "color": [0.85, 0.25, 0.12, 0.75]},
                        {"type": "Button", "on_click": weapon_content.ATTACK_BINDING}],
             [text("Label", "FIRE", [0.5, 0.5], [0, 0], [170, 60], font=30, bold=True)]),
        node("Reload", [rect([1, 0], [-190, 20], [100, 100]), {"type": "Image", "sprite": "circle", "color": [0.2, 0.2, 0.25, 0.7]},
                        {"type": "Button", "on_click": weapon_content.RELOAD_BINDING}],
             [text("Label", "R", [0.5, 0.5], [0, 0], [100, 50], font=30, bold=True)]),
    ])
    return node("HUD", [{"type": "Canvas", "reference_resolution": [1280, 720], "match_width_or_height": 0.5}, stretch()], [
        node("DamageOverlay", [stretch(), {"type": "Image", "sprite": "vignette", "color": [1, 1, 1, 0.0],
                                           "raycast_target": False}], active=False),
        node("Joystick", [rect([0, 0], [70, 70], [240, 240]), {"type": "Joystick"}], [
            node("Base", [rect([0.5, 0.5], [0, 0], [240, 240]), {"type": "Image", "sprite": "ring", "color": [1, 1, 1, 0.35]}]),
            node("Knob", [rect([0.5, 0.5], [0, 0], [110, 110]), {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.55]}]),
        ]),
        button("PauseButton", "II", [1, 1], [-30, -30], [84, 84], "#Player", "oyun_ici_kontrol", "oyun_durdur", font=34),
        text("EnemiesLeft", "", [0.5, 1], [0, -30], [520, 50], font=34, bold=True),
        # Between the boss bar and the hit marker on a wide phone; narrow enough to pass the
        # protection notice on the left.
        text("HitText", "", [0.5, 0.5], [0, 85], [340, 60], font=40, bold=True, color=ACCENT),
        text("Instruction", "Defeat every enemy", [0.5, 1], [0, -84], [700, 40], font=24),
        health,
    ] + weapon_content.hud_nodes() + [
        hit_marker(),
        node("Tap", [{"type": "AudioSource", "clip": "ui_click", "volume": 0.7}, {"type": "MenuSound", "tap": True}]),
        attack,
        node("TutorialUI", [stretch()], active=False),
        node("BossBar", [rect([0.5, 1], [0, -175], [620, 30]),
                         {"type": "Image", "sprite": "rounded", "color": [0.1, 0.06, 0.06, 0.8]}], [
            node("Fill", [rect([0, 0.5], [5, 0], [610, 20]),
                          {"type": "Image", "sprite": "rounded", "color": [0.85, 0.55, 0.12, 1],
                           "fill_method": "horizontal"}]),
            text("Name", "THE ASHEN KING", [0.5, 0.5], [0, 34], [620, 34], font=24, bold=True),
        ], active=False),
        pause, complete, death, revive_info,
    ])


def player_rig_template():
    return node("Player", [
        {"type": "CharacterController", "center": [0, 1.3, 0], "radius": 0.45, "height": 2.6, "step_offset": 0.45,
         "slope_limit": 45},
        {"type": "AudioSource", "clip": "footsteps", "loop": True, "volume": 0.35},
        {"type": "FootstepSurface"},
        # The ground under the feet: the default layer and a broken door's pieces.
        {"type": "karakter_kontrol", "hiz": 6, "min": -70, "max": 70,
         "m_layer": 1 | (1 << weapon_content.DEBRIS_LAYER), "kamera": "Camera",
         "hasar_menu": "HUD/DamageOverlay", "geberme_menu": "HUD/DeathMenu", "reklam_arayuz": "HUD/DeathMenu/Revive",
         "reklam_info": "HUD/ReviveInfo", "can_bari": "HUD/HealthBar/Fill",
         "protection_timer": "HUD/HealthBar/Protection/Timer", "hasar_sesi": "Voice"},
        {"type": "oyun_ici_kontrol", "duraklama_menu": "HUD/PauseMenu", "oyun_bitti_menu": "HUD/LevelCompleteMenu",
         "attack_butonlari": "HUD/AttackButtons", "instruction": "HUD/Instruction", "tutorial_ui": "HUD/TutorialUI",
         "kapatilacak_ui": ["HUD/Joystick", "HUD/PauseButton", "HUD/EnemiesLeft", "HUD/HealthBar", "HUD/Instruction"],
         "ayarlar_anim": "HUD/PauseMenu", "dusman_sayac": "HUD/EnemiesLeft", "hit_text": "HUD/HitText"},
        {"type": "head_bobbing", "m_camera": "Camera", "m_character_control": ".", "midpoint": 2.35,
         "bobbingAmount": 0.05},
        weapon_content.action_component(),
        weapon_content.effect_pool_component(),
    ], [
        node("Camera", [{"type": "Camera", "field_of_view": 62}], weapon_content.camera_children(), position=[0, 2.35, 0]),
        {"template": "hud", "name": "HUD"},
        node("Voice", [{"type": "AudioSource", "clip": "hurt", "volume": 0.8}]),
    ], tag="Player", layer=10)


def box(name, pos, size, color, rot=None, collide=True):
    comps = [{"type": "MeshRenderer", "mesh": "box", "color": color}]
    if collide:
        comps.append({"type": "BoxCollider"})
    n = node(name, comps, position=pos, scale=size)
    if rot:
        n["rotation"] = rot
    return n


STAGES = [
    # floor tones, wall colour, accent colour, environment
    {"floor": [STONE, [0.52, 0.47, 0.42, 1], [0.43, 0.41, 0.37, 1]], "wall": STONE_DARK, "accent": MOSS, "ground": None,
     "env": {"ambient": [0.42, 0.38, 0.42, 1], "sky_top": [0.20, 0.22, 0.42, 1], "sky_horizon": [0.96, 0.62, 0.42, 1],
             "fog_color": [0.86, 0.58, 0.46, 1], "fog_start": 30, "fog_end": 150}},
    {"floor": [RUST, [0.50, 0.28, 0.18, 1], [0.40, 0.24, 0.17, 1]], "wall": [0.26, 0.20, 0.19, 1], "accent": EMBER, "ground": "footsteps_gravel",
     "env": {"ambient": [0.46, 0.32, 0.30, 1], "sky_top": [0.22, 0.10, 0.14, 1], "sky_horizon": [0.98, 0.42, 0.20, 1],
             "fog_color": [0.70, 0.32, 0.22, 1], "fog_start": 20, "fog_end": 120}},
    {"floor": [ASH, [0.58, 0.56, 0.52, 1], [0.66, 0.63, 0.58, 1]], "wall": [0.45, 0.43, 0.40, 1], "accent": BONE, "ground": "footsteps_gravel",
     "env": {"ambient": [0.50, 0.50, 0.52, 1], "sky_top": [0.40, 0.44, 0.52, 1], "sky_horizon": [0.80, 0.76, 0.70, 1],
             "fog_color": [0.74, 0.72, 0.68, 1], "fog_start": 15, "fog_end": 100}},
    {"floor": [STONE_DARK, [0.26, 0.25, 0.28, 1], [0.33, 0.31, 0.33, 1]], "wall": [0.18, 0.18, 0.24, 1], "accent": STEEL, "ground": None,
     "env": {"ambient": [0.30, 0.32, 0.46, 1], "sky_top": [0.05, 0.06, 0.16, 1], "sky_horizon": [0.30, 0.28, 0.46, 1],
             "fog_color": [0.20, 0.20, 0.32, 1], "fog_start": 20, "fog_end": 110}},
]


def visual(name, mesh, pos, scale, color, rot=None, shadows=True, unlit=False):
    comps = [{"type": "MeshRenderer", "mesh": mesh, "color": color}]
    if not shadows:
        comps[0]["cast_shadows"] = False
    if unlit:
        comps[0]["unlit"] = True
    n = node(name, comps, position=pos, scale=scale)
    if rot:
        n["rotation"] = rot
    return n


def jitter(rng, c, amount=0.04):
    return [round(min(1, max(0, c[i] + rng.uniform(-amount, amount))), 3) for i in range(3)] + [1]


TERRACE_HEIGHT = 2.5
STAIR_STEPS = 8  # 0.3125 m risers: under the player's step_offset, so walking up needs no jump
STAIR_TREAD = 0.45


def surface(footsteps):
    """What walking on an object sounds like (none: the player's default stone steps)."""
    return [{"type": "SurfaceSound", "footsteps": footsteps}] if footsteps else []


def stairs(height, front_z, x):
    """Solid blocks from the floor up to a ledge whose front face is at front_z, running toward +z."""
    rise = height / STAIR_STEPS
    steps = []
    for k in range(1, STAIR_STEPS + 1):
        top = k * rise
        z = front_z + (STAIR_STEPS - k + 0.5) * STAIR_TREAD
        steps.append(box("Step%d" % k, [x, round(top / 2, 4), round(z, 4)], [4, round(top, 4), STAIR_TREAD], WOOD))
    return steps


def arena_template(variant):
    """A walled yard with a raised terrace (a ledge to fall from) and stairs up to it, pillars and crates,
    dressed per stage: tiled floor, battlements, boulders, trees and hills beyond the walls."""
    rng = random.Random(1000 + variant)
    st = STAGES[variant % 4]
    wall = st["wall"]
    # Gameplay geometry: one collider for the floor, walls, terrace, steps, pillars, crates.
    solid = [
        node("FloorCollider", [{"type": "BoxCollider"}] + surface(st["ground"]), position=[0, -0.5, 0],
             scale=[44, 1, 44]),
        box("WallN", [0, 2, -22.5], [46, 5, 1], wall),
        box("WallS", [0, 2, 22.5], [46, 5, 1], wall),
        box("WallE", [22.5, 2, 0], [1, 5, 46], wall),
        box("WallW", [-22.5, 2, 0], [1, 5, 46], wall),
        box("Terrace", [-12, TERRACE_HEIGHT / 2, -12], [14, TERRACE_HEIGHT, 14], jitter(rng, st["floor"][2])),
    ]
    solid.append(node("Stairs", surface("footsteps_wood"), stairs(TERRACE_HEIGHT, front_z=-5.0, x=-12.0)))
    for i, (x, z) in enumerate([(9, -9), (14, 6), (-6, 12), (6, 14)]):
        solid.append(node("Pillar%d" % i, [{"type": "MeshRenderer", "mesh": "cylinder", "color": jitter(rng, STONE)},
                                           {"type": "CapsuleCollider", "radius": 0.5, "height": 2}],
                          position=[x, 2.5, z], scale=[1.4, 2.5, 1.4]))
        solid.append(box("PillarCap%d" % i, [x, 5.1, z], [2.0, 0.3, 2.0], BONE))
        solid.append(box("PillarBase%d" % i, [x, 0.2, z], [1.9, 0.4, 1.9], jitter(rng, STONE_DARK)))
    for i, (x, z, sz) in enumerate([(4, -4, 1.2), (5.4, -4.3, 0.8), (-15, 8, 1.5), (12, -15, 1.0), (17, 17, 1.6),
                                    (16.2, 15.6, 0.9)]):
        solid.append(box("Crate%d" % i, [x, sz / 2, z], [sz, sz, sz], jitter(rng, WOOD, 0.05), rot=[0, 17 * i, 0]))
    solid.append(node("Brazier", [{"type": "MeshRenderer", "mesh": "cylinder", "color": STEEL},
                                  {"type": "BoxCollider"}], position=[-2.5, 0.4, -7], scale=[0.8, 0.4, 0.8],
                      children=[visual("Coals", "sphere", [0, 1.0, 0], [0.8, 0.5, 0.8], EMBER, unlit=True,
                                       shadows=False)]))

    # Dressing without colliders.
    dress = []
    tiles = []
    for ix in range(11):
        for iz in range(11):
            c = jitter(rng, st["floor"][(ix * 7 + iz * 3) % 3], 0.025)
            tiles.append(visual("T%d_%d" % (ix, iz), "box", [-20 + ix * 4, -0.05, -20 + iz * 4], [3.94, 0.1, 3.94], c,
                                shadows=False))
    dress.append(visual("Grout", "box", [0, -0.56, 0], [44, 1, 44], [0.16, 0.13, 0.12, 1], shadows=False))
    dress.append(node("FloorTiles", None, tiles))
    merlons = []
    for k in range(23):
        t = -22 + k * 2
        for side, (x, z) in enumerate([(t, -22.5), (t, 22.5), (22.5, t), (-22.5, t)]):
            merlons.append(visual("M%d_%d" % (side, k), "box", [x, 4.9, z], [1.0, 0.8, 1.0], jitter(rng, wall, 0.03)))
    dress.append(node("Battlements", None, merlons))
    rocks = []
    for k in range(10):
        x, z = rng.uniform(-20, 20), rng.uniform(-20, 20)
        if abs(x) < 2.5 or (x < -4 and z < -4) or (-15 < x < -9 and z < 0) or abs(z - 10) < 3:
            continue  # keep the walking lanes and the terrace clear
        r = rng.uniform(0.3, 0.7)
        rocks.append(visual("Rock%d" % k, "sphere", [x, r * 0.35, z], [r * 2, r * 1.1, r * 1.6],
                            jitter(rng, st["accent"] if k % 3 == 0 else STONE_DARK, 0.05), rot=[0, rng.uniform(0, 180), 0]))
    dress.append(node("Rocks", None, rocks))
    outside = []
    for k in range(26):
        ang = k / 26.0 * 6.2832 + rng.uniform(-0.1, 0.1)
        dist = rng.uniform(30, 48)
        x, z = dist * math.cos(ang), dist * math.sin(ang)
        h = rng.uniform(3, 7)
        outside.append(visual("Trunk%d" % k, "cylinder", [x, h / 2, z], [0.5, h / 2, 0.5], jitter(rng, WOOD)))
        outside.append(visual("Crown%d" % k, "sphere", [x, h + 1.2, z], [3.2, 3.6, 3.2],
                              jitter(rng, [0.28, 0.36, 0.20, 1] if variant != 1 else [0.36, 0.18, 0.12, 1], 0.05)))
    for k in range(9):
        ang = k / 9.0 * 6.2832
        x, z = 95 * math.cos(ang), 95 * math.sin(ang)
        outside.append(visual("Hill%d" % k, "sphere", [x, -6, z], [60, rng.uniform(22, 40), 50],
                              jitter(rng, st["wall"], 0.04), rot=[0, rng.uniform(0, 180), 0], shadows=False))
    dress.append(node("Beyond", None, outside))
    return node("Arena", None, solid + dress)


# --- enemies ---------------------------------------------------------------------------------------
# World scale: 1 unit is about 0.7 m. The player stands 2.6 tall (eye 2.35); a normal enemy is
# about 2.8 tall with its eye at 2.5, so the enemy's rays (from 2.5 up, aimed 2.25 above the
# player's feet) meet the player's capsule. The other variants are the same body scaled.
ENEMY_KINDS = {
    # scale, skin, clothes, accent (eyes), flags
    "normal": (1.0, [0.55, 0.52, 0.46, 1], [0.30, 0.24, 0.20, 1], [1.0, 0.55, 0.15, 1], {}),
    "pink": (1.3, [0.93, 0.50, 0.66, 1], [0.55, 0.20, 0.38, 1], [1.0, 0.9, 0.95, 1], {"pembe": True}),
    "elite": (1.42, [0.42, 0.46, 0.52, 1], [0.16, 0.18, 0.24, 1], [0.35, 0.75, 1.0, 1], {"elit": True}),
    "boss": (8.0, [0.45, 0.12, 0.10, 1], [0.12, 0.08, 0.08, 1], [1.0, 0.85, 0.2, 1], {"elit": True}),
    # Arcade waves only: a quick, slight normal and a big shielded elite.
    "runner": (0.85, [0.60, 0.56, 0.40, 1], [0.42, 0.30, 0.12, 1], [1.0, 0.95, 0.3, 1], {}),
    "brute": (1.8, [0.36, 0.30, 0.34, 1], [0.24, 0.10, 0.12, 1], [1.0, 0.3, 0.2, 1], {"elit": True}),
}
ENEMY_SPEED = {"boss": 3.0, "runner": 6.5, "brute": 3.8}  # others 4.5

# Ragdoll joints: human limits in degrees. Axes are in the limb's own space.
SPINE = {"kind": "cone", "axis": [0, 1, 0], "swing1": 30, "swing2": 25, "twist": 20}
NECK = {"kind": "cone", "axis": [0, 1, 0], "swing1": 40, "swing2": 35, "twist": 45}
SHOULDER = {"kind": "cone", "axis": [0, -1, 0], "swing1": 80, "swing2": 70, "twist": 40}
ELBOW = {"kind": "hinge", "axis": [1, 0, 0], "low": -140, "high": 0}
HIP = {"kind": "cone", "axis": [0, -1, 0], "swing1": 70, "swing2": 35, "twist": 15}
# Knees stop short of folding flat: a shin folded under its thigh props a corpse up on its knees,
# torso upright, as though it were still alive.
KNEE = {"kind": "hinge", "axis": [1, 0, 0], "low": 0, "high": 115}


def limb(name, pos, size, center, color, tag, mass, joint, parent, children=None, shape="box", s=1.0):
    """One ragdoll part: pivot at its joint, a kinematic body while alive, and its hit zone."""
    sc = [v * s for v in size]
    comps = [{"type": "Rigidbody", "mass": mass, "is_kinematic": True, "angular_drag": 0.6, "drag": 0.05}]
    if shape == "sphere":
        comps.append({"type": "SphereCollider", "center": [c * s for c in center], "radius": sc[0] / 2})
    else:
        comps.append({"type": "BoxCollider", "center": [c * s for c in center], "size": sc})
    if joint:
        comps.append(dict({"type": "RagdollJoint", "connected_body": parent}, **joint))
    vis = visual("Mesh", "sphere" if shape == "sphere" else "box", [c * s for c in center], sc, color)
    return node(name, comps, [vis] + (children or []), position=[v * s for v in pos], tag=tag)


def enemy_template(kind):
    s, skin, cloth, glow, flags = ENEMY_KINDS[kind]
    P = "Pelvis"
    T = P + "/Torso"
    shield_mount = []
    if flags.get("elit") and kind != "boss":
        shield_mount = [node("ShieldMount", None, position=[0.16 * s, -0.3 * s, -0.12 * s])]

    def arm(side, x):
        up = "UpperArm" + side
        return limb(up, [x, 0.70, 0], [0.2, 0.56, 0.2], [0, -0.28, 0], cloth, "kol", 3, SHOULDER, T, [
            limb("LowerArm" + side, [0, -0.56, 0], [0.18, 0.52, 0.18], [0, -0.26, 0], skin, "kol", 2, ELBOW,
                 T + "/" + up, [
                     visual("Fist", "sphere", [0, -0.56 * s, 0], [0.22 * s] * 3, skin),
                 ] + (shield_mount if side == "L" else []), s=s)], s=s)

    def leg(side, x):
        up = "Thigh" + side
        return limb(up, [x, -0.14, 0], [0.24, 0.56, 0.24], [0, -0.29, 0], cloth, "bacak", 5, HIP, P, [
            limb("Shin" + side, [0, -0.58, 0], [0.22, 0.54, 0.22], [0, -0.28, 0], skin, "bacak", 3, KNEE,
                 P + "/" + up, [visual("Boot", "box", [0, -0.52 * s, -0.06 * s], [0.24 * s, 0.1 * s, 0.34 * s],
                                       STONE_DARK)], s=s)], s=s)

    head = limb("Head", [0, 0.80, 0], [0.48, 0.48, 0.48], [0, 0.24, 0], skin, "kritik_bolge", 4, NECK, T, [
        visual("Jaw", "box", [0, 0.1 * s, -0.16 * s], [0.3 * s, 0.12 * s, 0.2 * s], cloth),
    ], shape="sphere", s=s)
    if kind == "boss":
        head["children"] += [visual("HornL", "cylinder", [-0.2 * s, 0.5 * s, 0], [0.08 * s, 0.2 * s, 0.08 * s],
                                    BONE, rot=[0, 0, 25]),
                             visual("HornR", "cylinder", [0.2 * s, 0.5 * s, 0], [0.08 * s, 0.2 * s, 0.08 * s],
                                    BONE, rot=[0, 0, -25])]
    torso = limb("Torso", [0, 0.16, 0], [0.66, 0.76, 0.38], [0, 0.38, 0], cloth, "low", 14, SPINE, P,
                 [head, arm("L", -0.45), arm("R", 0.45)], s=s)
    pelvis = limb("Pelvis", [0, 1.30, 0], [0.56, 0.32, 0.32], [0, 0, 0], cloth, "low", 10, None, None,
                  [torso, leg("L", -0.15), leg("R", 0.15)], s=s)

    bodies = [P, T, T + "/Head", T + "/UpperArmL", T + "/UpperArmL/LowerArmL", T + "/UpperArmR",
              T + "/UpperArmR/LowerArmR", P + "/ThighL", P + "/ThighL/ShinL", P + "/ThighR", P + "/ThighR/ShinR"]
    enemy = {"oyuncu": None, "raycast_noktasi": "StrikePoint", "alev_particle": "Fire", "empty_object": "eye_marker",
             "rb": bodies, "left_forearm": T + "/UpperArmL/LowerArmL", "right_forearm": T + "/UpperArmR/LowerArmR",
             "left_arm": T + "/UpperArmL", "right_arm": T + "/UpperArmR", "hip": P}
    enemy.update(flags)
    children = [
        pelvis,
        node("Steps", [{"type": "AudioSource", "clip": "enemy_step", "volume": 0.5}]),
        node("Eyes", None, [
            visual("EyeL", "sphere", [-0.09 * s, 2.52 * s, -0.2 * s], [0.08 * s] * 3, glow, unlit=True, shadows=False),
            visual("EyeR", "sphere", [0.09 * s, 2.52 * s, -0.2 * s], [0.08 * s] * 3, glow, unlit=True, shadows=False),
        ]),
        node("StrikePoint", None, position=[0, 2.3 * s, -0.4 * s]),
        node("Fire", [{"type": "ParticleEmitter", "preset": "fire", "rate": 12, "amount": s}], active=False,
             position=[0, 1.2 * s, 0]),
    ]
    if flags.get("elit") and kind != "boss":
        enemy["kalkan_pos"] = T + "/UpperArmL/LowerArmL/ShieldMount"
        enemy["kalkan"] = "Shield"
        children.append(node("Shield", [{"type": "Rigidbody", "is_kinematic": True},
                                        {"type": "BoxCollider", "size": [0.9 * s, 1.2 * s, 0.12 * s]}],
                             [visual("Plate", "box", [0, 0, 0], [0.9 * s, 1.2 * s, 0.12 * s], STEEL),
                              visual("Boss", "sphere", [0, 0, -0.07 * s], [0.25 * s, 0.25 * s, 0.08 * s], glow)],
                             tag="shield", layer=2))
    # The death cry and the grunt of a wound, after the children the enemy addresses by number.
    children.append(node("Voice", [{"type": "AudioSource", "clip": "enemy_death", "volume": 0.9}]))
    children.append(node("Grunt", [{"type": "AudioSource", "clip": "enemy_hurt", "volume": 0.8}]))
    enemy["olum_sesi"] = "Voice"
    enemy["aci_sesi"] = "Grunt"
    comps = [
        {"type": "Rigidbody", "is_kinematic": True},
        # A thin solid core at the root, between the legs: lava meets the enemy itself through it.
        {"type": "BoxCollider", "center": [0, 0.4 * s, 0], "size": [0.2 * s, 0.8 * s, 0.2 * s]},
        {"type": "NavMeshAgent", "speed": ENEMY_SPEED.get(kind, 4.5), "angular_speed": 360,
         "acceleration": 20, "radius": 0.5 * min(s, 1.5), "height": 2.8 * min(s, 1.5)},
        {"type": "Animator", "controller": "enemy_humanoid"},
        {"type": "AudioSource", "clip": "strike"},
    ]
    if kind == "boss":
        comps.append({"type": "boss_kontrol", "can_bari": None})
    comps.append(dict({"type": "rakip_kodu"}, **enemy))
    return node("Enemy", comps, children, tag="rakip", layer=11)


def door_template():
    """A door panel that breaks into 25 loose pieces; the panel also blocks the navigation mesh."""
    w, h, t = 3.2, 4.4, 0.3
    # Cracked loose and tilted, so the pieces tumble down even when nothing pushes them.
    rng = random.Random(25)
    pieces = []
    for row in range(5):
        for col in range(5):
            lean = rng.uniform(20, 40) * (1 if (row + col) % 2 else -1)
            tilt = [round(lean, 1), round(rng.uniform(-10, 10), 1), round(rng.uniform(-14, 14), 1)]
            pieces.append(node("Piece%d" % (row * 5 + col), [
                {"type": "MeshRenderer", "mesh": "box", "color": WOOD if (row + col) % 2 else RUST},
                {"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 2}],
                position=[-w / 2 + w / 10 + col * w / 5, h / 10 + row * h / 5 + row * 0.04, 0],
                scale=[w / 5 - 0.1, h / 5 - 0.1, t], rotation=tilt, layer=weapon_content.DEBRIS_LAYER))
    return node("Door", [{"type": "kapi_kontrol"}], [
        node("Panel", [{"type": "MeshRenderer", "mesh": "box", "color": WOOD}, {"type": "BoxCollider"},
                       {"type": "NavMeshObstacle"}], [
            visual("BandTop", "box", [0, 0.3, 0], [1.02, 0.06, 1.1], RUST),
            visual("BandLow", "box", [0, -0.3, 0], [1.02, 0.06, 1.1], RUST),
        ], position=[0, h / 2, 0], scale=[w, h, t], tag="kapi"),
        # The crack of the timber plays as the pieces appear.
        node("Broken", [{"type": "AudioSource", "clip": "door_break", "play_on_awake": True}], pieces, active=False),
        box("Lintel", [0, h + 0.3, 0], [w + 0.8, 0.6, 0.6], STONE_DARK),
        box("JambL", [-w / 2 - 0.2, h / 2, 0], [0.4, h, 0.6], STONE_DARK),
        box("JambR", [w / 2 + 0.2, h / 2, 0], [0.4, h, 0.6], STONE_DARK),
    ])


def enemy_animation():
    """Run, attack and idle clips for the humanoid: the parts are the ragdoll's limbs."""
    P, T = "Pelvis", "Pelvis/Torso"

    def rot(path, keys, smooth=True):
        t = {"path": path, "property": "rotation", "keys": [{"time": k, "value": v} for k, v in keys]}
        if smooth:
            t["interpolation"] = "smooth"
        return t
    still = lambda path, v=(0, 0, 0): rot(path, [(0, list(v))], smooth=False)
    parts = [T, T + "/Head", T + "/UpperArmL", T + "/UpperArmL/LowerArmL", T + "/UpperArmR",
             T + "/UpperArmR/LowerArmR", P + "/ThighL", P + "/ThighL/ShinL", P + "/ThighR", P + "/ThighR/ShinR"]
    idle = [still(p) for p in parts]
    # Knees a little bent: a corpse dropped from this pose buckles at once instead of standing
    # balanced on straight legs for a second before it tips.
    for k in (6, 8):
        idle[k] = still(parts[k], (-10, 0, 0))
        idle[k + 1] = still(parts[k + 1], (20, 0, 0))
    idle[2] = rot(T + "/UpperArmL", [(0, [0, 0, -4]), (1, [0, 0, -8]), (2, [0, 0, -4])])
    idle[4] = rot(T + "/UpperArmR", [(0, [0, 0, 4]), (1, [0, 0, 8]), (2, [0, 0, 4])])
    run = [
        rot(T, [(0, [-12, 6, 0]), (0.35, [-12, -6, 0]), (0.7, [-12, 6, 0])]),
        still(T + "/Head", (8, 0, 0)),
        rot(T + "/UpperArmL", [(0, [-45, 0, -6]), (0.35, [40, 0, -6]), (0.7, [-45, 0, -6])]),
        still(T + "/UpperArmL/LowerArmL", (-60, 0, 0)),
        rot(T + "/UpperArmR", [(0, [40, 0, 6]), (0.35, [-45, 0, 6]), (0.7, [40, 0, 6])]),
        still(T + "/UpperArmR/LowerArmR", (-60, 0, 0)),
        rot(P + "/ThighL", [(0, [45, 0, 0]), (0.35, [-35, 0, 0]), (0.7, [45, 0, 0])]),
        rot(P + "/ThighL/ShinL", [(0, [10, 0, 0]), (0.175, [70, 0, 0]), (0.35, [20, 0, 0]), (0.7, [10, 0, 0])]),
        rot(P + "/ThighR", [(0, [-35, 0, 0]), (0.35, [45, 0, 0]), (0.7, [-35, 0, 0])]),
        rot(P + "/ThighR/ShinR", [(0, [20, 0, 0]), (0.35, [10, 0, 0]), (0.525, [70, 0, 0]), (0.7, [20, 0, 0])]),
    ]
    attack = [
        rot(T, [(0, [0, 0, 0]), (0.15, [8, -20, 0]), (0.28, [-20, 25, 0]), (0.42, [0, 0, 0])]),
        still(T + "/Head"),
        rot(T + "/UpperArmL", [(0, [0, 0, -10]), (0.42, [0, 0, -10])]),
        still(T + "/UpperArmL/LowerArmL", (-30, 0, 0)),
        rot(T + "/UpperArmR", [(0, [0, 0, 0]), (0.15, [150, 0, 20]), (0.28, [40, 0, 0]), (0.42, [0, 0, 0])]),
        rot(T + "/UpperArmR/LowerArmR", [(0, [0, 0, 0]), (0.15, [-70, 0, 0]), (0.28, [-5, 0, 0]), (0.42, [0, 0, 0])]),
        still(P + "/ThighL", (-15, 0, 0)), still(P + "/ThighL/ShinL", (10, 0, 0)),
        still(P + "/ThighR", (20, 0, 0)), still(P + "/ThighR/ShinR", (15, 0, 0)),
    ]
    return {
        "parameters": {"bools": ["kos"], "triggers": ["saldir"]},
        "clips": {"idle": {"length": 2, "loop": True, "tracks": idle},
                  "run": {"length": 0.7, "loop": True, "tracks": run},
                  "attack": {"length": 0.42, "tracks": attack}},
        "states": {"idle": {"clip": "idle"}, "run": {"clip": "run"}, "attack": {"clip": "attack"}},
        "default_state": "idle",
        "transitions": [
            {"from": "any", "to": "attack", "restart": True, "conditions": [{"trigger": "saldir"}], "duration": 0.05},
            {"from": "attack", "to": "run", "exit_time": 1, "conditions": [{"bool": "kos"}], "duration": 0.1},
            {"from": "attack", "to": "idle", "exit_time": 1, "duration": 0.1},
            {"from": "idle", "to": "run", "conditions": [{"bool": "kos"}], "duration": 0.12},
            {"from": "run", "to": "idle", "conditions": [{"bool": "kos", "value": False}], "duration": 0.15},
        ],
    }


def environment_nodes(variant=0):
    return [
        # The stage's quiet ambient bed sits well under footsteps and shots.
        node("Environment", [dict({"type": "Environment"}, **STAGES[variant % 4]["env"]),
                             {"type": "AudioSource", "clip": "ambient_%d" % (variant % 4), "loop": True,
                              "play_on_awake": True, "volume": 0.18}]),
        node("Sun", [{"type": "Light", "intensity": 1.1}], rotation=[-38, 35, 0]),
    ]


def finish_gate(position, yaw=0):
    """The portal: hidden until every enemy is dead; walking through it ends the level."""
    n = node("FinishGate", None, [
        box("PostL", [-1.5, 2.1, 0], [0.5, 4.2, 0.5], STONE_DARK, collide=False),
        box("PostR", [1.5, 2.1, 0], [0.5, 4.2, 0.5], STONE_DARK, collide=False),
        box("Lintel", [0, 4.4, 0], [3.6, 0.5, 0.6], STONE_DARK, collide=False),
        node("Glow", [{"type": "MeshRenderer", "mesh": "box", "color": [1.0, 0.55, 0.2, 1], "unlit": True,
                       "cast_shadows": False}], position=[0, 2.05, 0], scale=[2.5, 4.1, 0.1]),
        node("Portal", [{"type": "BoxCollider", "is_trigger": True}, {"type": "Bitirme_gecidi", "kontrol": "Player"}],
             position=[0, 2.0, 0], scale=[2.5, 4.0, 1.2]),
    ], position=position, active=False)
    if yaw:
        n["rotation"] = [0, yaw, 0]
    return n


LEVELS = os.path.join(ROOT, "levels")
# Templates whose instances are enemies: the level's enemy count is the number of these it places.
ENEMY_TEMPLATES = {"enemy_normal", "enemy_elite", "enemy_pink", "enemy_boss"}


def placed_enemies(objs):
    n = 0
    for o in objs:
        if o.get("template") in ENEMY_TEMPLATES:
            n += 1
        n += placed_enemies(o.get("children", []))
    return n


def ground(at):
    """[x, z] stands on the floor; [x, y, z] is taken as given."""
    return [at[0], 0, at[1]] if len(at) == 2 else list(at)


def enemy_node(e):
    kind = e.get("kind", "normal")
    name = "BOSS" if kind == "boss" else e["name"]
    n = {"template": "enemy_" + kind, "name": name, "position": ground(e["at"]),
         "overrides": {"": {"rakip_kodu": {"oyuncu": "Player"}}}}
    if kind == "boss":
        n["overrides"][""]["boss_kontrol"] = {"can_bari": "Player/HUD/BossBar/Fill"}
    if e.get("yaw"):
        n["rotation"] = [0, e["yaw"], 0]
    return n


def door_node(d):
    n = {"template": "door", "name": d["name"], "position": ground(d["at"]),
         "overrides": {"": {"kapi_kontrol": {"tetiklenecek_dusmanlar": d.get("wakes", [])}}}}
    if d.get("yaw"):
        n["rotation"] = [0, d["yaw"], 0]
    return n


def trigger_node(t):
    size = t.get("size", [6, 4, 6])
    at = ground(t["at"])
    at[1] += size[1] / 2
    return node(t["name"], [{"type": "BoxCollider", "is_trigger": True},
                            {"type": "dusman_trigger", "tetiklenecek_dusmanlar": t.get("wakes", []),
                             "kapilar": t.get("doors", [])}], position=at, scale=size)


def lava_node(l):
    """A glowing pool: the volume "lav" above burns what enters, the surface removes pickups."""
    w, d = l.get("size", [4, 4])
    return node(l["name"], None, [
        node("Surface", [{"type": "MeshRenderer", "mesh": "box", "color": [1.0, 0.38, 0.08, 1], "unlit": True,
                          "cast_shadows": False}, {"type": "BoxCollider"}, {"type": "lav_collider"}],
             position=[0, 0.05, 0], scale=[w, 0.1, d]),
        # Starts above the surface, so a pickup lying on the lava meets the surface, not the volume.
        node("lav", [{"type": "BoxCollider", "is_trigger": True}, {"type": "lav_trigger"}],
             position=[0, 1.3, 0], scale=[w - 0.2, 1.6, d - 0.2]),
    ], position=ground(l["at"]))


def horizon(radius=110.0, height=200.0, sides=16):
    """The land round a level as the view meets it: an unseen ring of kinematic walls, so a throw
    aimed up over the walls (which needs something in the line of sight) still happens. Open above,
    and kept out of the navigation mesh by its bodies. Each wall is a scene root of its own: under
    one parent the physics would join them into one figure as wide as the level, which every
    body in the level then overlaps."""
    width = 2 * radius * math.tan(math.pi / sides) + 2
    walls = []
    for k in range(sides):
        a = 2 * math.pi * k / sides
        walls.append(node("Horizon%d" % k, [{"type": "Rigidbody", "is_kinematic": True},
                                             {"type": "BoxCollider", "size": [width, height, 2]}],
                          position=[round(radius * math.sin(a), 3), height / 2 - 20, round(radius * math.cos(a), 3)],
                          rotation=[0, round(math.degrees(a), 3), 0]))
    return walls


def level_scene(name, lv):
    """Expands one level file (assets/levels/<name>.json) into its scene."""
    portal = lv.get("portal", False)
    placed = ([enemy_node(e) for e in lv.get("enemies", [])] + [door_node(d) for d in lv.get("doors", [])] +
              [trigger_node(t) for t in lv.get("triggers", [])] + [lava_node(l) for l in lv.get("lava", [])] +
              [box(w.get("name", "Wall%d" % i), ground(w["at"]), w["size"], w.get("color", STONE_DARK))
               for i, w in enumerate(lv.get("walls", []))] +
              weapon_content.level_pickups(name, lv) +
              # Items the level file places itself ("at" on the floor or [x, y, z]).
              [weapon_content.pickup(p["kind"], p["at"], p.get("name")) for p in lv.get("pickups", [])] +
              lv.get("objects", []))
    # Every level holds the (hidden) gate, so the controller's reference is always set.
    controller = {"enemy_count": placed_enemies(placed), "trigger_level": portal, "son_trigger": "FinishGate"}
    overrides = {"": {"oyun_ici_kontrol": controller}, "HUD/Instruction": {"Text": {"text": lv["title"]}}}
    if any(e.get("kind") == "boss" for e in lv.get("enemies", [])):
        overrides["HUD/BossBar"] = {"active": True}
    for path, patch in list(weapon_content.player_overrides(lv.get("gun")).items()) + list(
            lv.get("player_overrides", {}).items()):
        merged = overrides.setdefault(path, {})
        for comp, fields in patch.items():
            if isinstance(fields, dict) and isinstance(merged.get(comp), dict):
                merged[comp] = dict(merged[comp], **fields)
            else:
                merged[comp] = fields
    player = {"template": "player_rig", "name": "Player", "position": ground(lv.get("player", [0, 10])),
              "overrides": overrides}
    if lv.get("player_yaw"):
        player["rotation"] = [0, lv["player_yaw"], 0]
    variant = lv.get("stage", 0)
    arena = lv.get("arena", None if "rooms" in lv else variant)  # null: the level file builds its own ground
    objs = environment_nodes(variant) + ([{"template": "arena_%d" % arena, "name": "Arena"}] if arena is not None else [])
    if "rooms" in lv:
        import level_layout  # rooms, walls, cover and terraces, beside this file
        objs += level_layout.build(lv, sys.modules[__name__], variant)
    objs.append(finish_gate(ground(lv.get("gate", [16, -16])), lv.get("gate_yaw", 0)))
    # Where the player throws: a gun needs no sight ray, and the arcade keeps its field as it is.
    if lv.get("horizon", "gun" not in lv and lv["index"] != 20):
        objs += horizon()
    # The advert controller; the first one to start survives scene loads for the whole run.
    objs.append(node("Adverts", [{"type": "reklam_kontrol"}], tag="reklam_objesi"))
    return {"name": name, "objects": objs + [player] + placed}


def read_levels():
    levels = []
    for f in sorted(os.listdir(LEVELS)):
        if f.endswith(".json"):
            with open(os.path.join(LEVELS, f)) as fh:
                lv = json.load(fh)
            levels.append((lv["index"], f[:-5], lv))
    levels.sort()
    for want, (index, name, _) in enumerate(levels, start=1):
        if index != want:
            sys.exit("levels/%s.json: index %d, expected %d (build indices run 1, 2, 3, ... without gaps)"
                     % (name, index, want))
    return levels


def menu_scene(levels):
    import menu_scene as menu  # the menu's own description, beside this file
    return menu.build(levels, sys.modules[__name__])


def compact(value, indent=0):
    """JSON with anything short kept on one line, so the files read like a description."""
    flat = json.dumps(value, ensure_ascii=False)
    if len(flat) + indent <= 100 or not isinstance(value, (dict, list)):
        return flat
    pad = " " * (indent + 2)
    if isinstance(value, dict):
        items = ['%s%s: %s' % (pad, json.dumps(k), compact(v, indent + 2)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"
    items = [pad + compact(v, indent + 2) for v in value]
    return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"


OUTPUT = {}


def write(rel, doc):
    OUTPUT[rel] = compact(doc) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    write("templates/hud.json", hud_template())
    write("templates/player_rig.json", player_rig_template())
    for v in range(4):
        write("templates/arena_%d.json" % v, arena_template(v))
    for kind in ENEMY_KINDS:
        write("templates/enemy_%s.json" % kind, enemy_template(kind))
    write("templates/eye_marker.json", node("EyeMarker"))
    write("templates/door.json", door_template())
    write("animations/enemy_humanoid.json", enemy_animation())
    for tname, doc in weapon_content.templates().items():
        write("templates/%s.json" % tname, doc)

    table = [{"name": "main_menu", "file": "scenes/main_menu.json"}]
    menu_levels = []
    for index, name, lv in read_levels():
        write("scenes/%s.json" % name, level_scene(name, lv))
        table.append({"name": name, "file": "scenes/%s.json" % name})
        menu_levels.append((index, lv.get("label", str(index))))
    write("scenes/main_menu.json", menu_scene(menu_levels))
    write("build.json", {"scenes": table})
    write("physics.json", {"gravity": [0, -9.81, 0], "queries_hit_triggers": False, "ignore_layer_pairs": weapon_content.IGNORED_LAYER_PAIRS})

    if check:
        # The committed files must be what the levels expand to.
        stale = []
        for rel, text in sorted(OUTPUT.items()):
            path = os.path.join(ROOT, rel)
            old = open(path).read() if os.path.exists(path) else None
            if old != text:
                stale.append(rel)
        for folder in ("scenes", "templates"):
            for f in sorted(os.listdir(os.path.join(ROOT, folder))):
                rel = folder + "/" + f
                if f.endswith(".json") and rel not in OUTPUT:
                    stale.append(rel + " (no longer generated)")
        if stale:
            print("generated content differs from assets/; run scripts/make_scenes.py and commit:")
            for rel in stale:
                print("  " + rel)
            return 1
        print("assets/ matches the level files (%d generated files)" % len(OUTPUT))
        return 0
    for rel, text in OUTPUT.items():
        path = os.path.join(ROOT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
