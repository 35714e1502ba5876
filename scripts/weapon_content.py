"""Weapons and items for the scene tool: the hotbar HUD, the rig's held models, guns and throw
points, the action component's wiring, and the item, projectile, bomb and effect templates.
make_scenes.py calls into this; nothing here writes files itself."""

import json
import math
import os

from scene_nodes import node, rect

ITEMS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "levels", "items")

TEXT = [0.96, 0.92, 0.85, 1]
ACCENT = [0.98, 0.55, 0.18, 1]
PANEL = [0.08, 0.07, 0.09, 0.78]
WOOD = [0.48, 0.33, 0.22, 1]
STEEL = [0.55, 0.60, 0.65, 1]
DARK = [0.16, 0.16, 0.18, 1]
BRASS = [0.86, 0.68, 0.26, 1]
EMBER = [0.95, 0.45, 0.14, 1]

# Layers: bullets and pellets never meet the player, each other or spent casings. Pellets fly on
# layer 8 (no "low" hits) and start packed together in their shell.
BULLET_LAYER = 12
PELLET_LAYER = 8
CASING_LAYER = 13
PLAYER_LAYER = 10
# The pieces of a broken door: a shot that breaks a door flies on through them to what is behind.
DEBRIS_LAYER = 14
IGNORED_LAYER_PAIRS = [[BULLET_LAYER, PLAYER_LAYER], [BULLET_LAYER, BULLET_LAYER], [BULLET_LAYER, CASING_LAYER],
                       [PELLET_LAYER, PLAYER_LAYER], [PELLET_LAYER, PELLET_LAYER], [PELLET_LAYER, BULLET_LAYER],
                       [PELLET_LAYER, CASING_LAYER], [CASING_LAYER, PLAYER_LAYER], [CASING_LAYER, CASING_LAYER],
                       [BULLET_LAYER, DEBRIS_LAYER], [PELLET_LAYER, DEBRIS_LAYER]]
# What a blast searches: everything but the ignore-raycast layer and the small projectiles.
BLAST_MASK = sum(1 << l for l in (0, 1, 8, 9, 10, 11, DEBRIS_LAYER))

SLOTS = 5
# Slot pitch and size: five slots between the stick and the fire button on a 4:3 tablet too.
SLOT_STEP = 106
SLOT_SIZE = 92

# Item kinds, indexed by item_id: (name, type, bomb id, stack size, icon).
ITEMS = [
    ("axe", "yakin_dovus", 0, 3, "icon_axe"),
    ("knife", "yakin_dovus", 0, 5, "icon_knife"),
    ("grenade", "patlayici", 0, 4, "icon_grenade"),
    ("timed_bomb", "patlayici", 1, 3, "icon_timed_bomb"),
    ("sticky_bomb", "patlayici", 2, 3, "icon_sticky_bomb"),
    ("torch", "flare", 0, 3, "icon_torch"),
]
ITEM_ID = {name: i for i, (name, *_rest) in enumerate(ITEMS)}
BOMBS = ["bomb_grenade", "bomb_timed", "bomb_sticky"]

# The five guns, indexed by selected_gun_id.
GUNS = [
    {"name": "Pistol", "auto": False, "delay": 0.3, "eject": 0.08, "reload": 1.2, "recoil": 2.5, "ammo": 36, "cap": 12,
     "speed": 220, "push": 40, "length": 0.24, "colour": [0.22, 0.23, 0.26, 1]},
    {"name": "Rifle", "auto": True, "delay": 0.11, "eject": 0.05, "reload": 1.8, "recoil": 1.2, "ammo": 120, "cap": 30,
     "speed": 300, "push": 60, "length": 0.52, "colour": [0.25, 0.28, 0.22, 1]},
    {"name": "Shotgun", "auto": False, "delay": 0.8, "eject": 0.4, "reload": 2.2, "recoil": 6.0, "ammo": 24, "cap": 6,
     "speed": 160, "push": 30, "length": 0.6, "colour": [0.30, 0.22, 0.16, 1], "pellets": 8},
    {"name": "Smg", "auto": True, "delay": 0.07, "eject": 0.03, "reload": 1.5, "recoil": 0.8, "ammo": 150, "cap": 25,
     "speed": 260, "push": 35, "length": 0.36, "colour": [0.18, 0.19, 0.22, 1]},
    {"name": "Heavy", "auto": False, "delay": 1.3, "eject": 0.6, "reload": 2.6, "recoil": 9.0, "ammo": 14, "cap": 1,
     "speed": 400, "push": 150, "length": 0.7, "colour": [0.28, 0.26, 0.30, 1]},
]


_node = node
_rect = rect


def _text(name, s, anchor, pos, size, font=28, color=TEXT, active=None, align="center", bold=True):
    return _node(name, [_rect(anchor, pos, size), {"type": "Text", "text": s, "font_size": font, "color": color,
                                                    "alignment": align, "bold": bold}], active=active)


def _mesh(name, mesh, pos, scale, colour, rot=None, shadows=True, unlit=False, extra=None, **kw):
    r = {"type": "MeshRenderer", "mesh": mesh, "color": colour}
    if not shadows:
        r["cast_shadows"] = False
    if unlit:
        r["unlit"] = True
    n = _node(name, [r] + (extra or []), position=pos, scale=scale, **kw)
    if rot:
        n["rotation"] = rot
    return n


# ---------------------------------------------------------------------------------------------- HUD

def hud_nodes():
    """Hotbar (slots with icon and count, the selection marker), crosshair, notices and the ammunition
    counter. The hotbar sits bottom centre between the stick and the attack buttons, within a thumb's reach."""
    slots = [_node("Marker", [_rect([0, 0.5], [SLOT_STEP / 2, 0], [SLOT_SIZE + 14, SLOT_SIZE + 14], pivot=[0.5, 0.5]),
                              {"type": "Image", "sprite": "rounded", "color": ACCENT, "raycast_target": False}],
                   active=False)]
    for i in range(SLOTS):
        binds = [{"target": "#Player", "component": "aksiyon_kontrol", "op": "slot_sec", "arg": i},
                 {"target": "#Player", "component": "aksiyon_kontrol", "op": "nesne_kullan", "arg": i}]
        slots.append(_node("Slot%d" % i, [
            _rect([0, 0.5], [SLOT_STEP / 2 + i * SLOT_STEP, 0], [SLOT_SIZE, SLOT_SIZE], pivot=[0.5, 0.5]),
            {"type": "Image", "sprite": "rounded", "color": PANEL},
            {"type": "Button", "on_click": binds},
            {"type": "envanter_slot", "slot_no": i},
        ], [
            _node("Icon", [_rect([0.5, 0.5], [0, 4], [SLOT_SIZE - 24, SLOT_SIZE - 24], pivot=[0.5, 0.5]),
                           {"type": "Image", "sprite": "icon_empty", "color": [1, 1, 1, 0.95], "raycast_target": False}]),
            _text("Count", "", [1, 0], [-8, 4], [60, 30], font=22, align="right"),
        ]))
    hotbar = _node("Hotbar", [_rect([0.5, 0], [0, 22], [SLOTS * SLOT_STEP, 112], pivot=[0.5, 0])], slots)
    crosshair = _node("Crosshair", [_rect([0.5, 0.5], [0, 0], [30, 30], pivot=[0.5, 0.5]),
                                    {"type": "Image", "sprite": "ring", "color": [1, 1, 1, 0.85], "raycast_target": False}],
                      [_node("Dot", [_rect([0.5, 0.5], [0, 0], [6, 6], pivot=[0.5, 0.5]),
                                     {"type": "Image", "sprite": "circle", "color": [1, 1, 1, 0.9],
                                      "raycast_target": False}])], active=False)
    # The gun's lines sit low on the right, up and left of the fire button where the thumb that
    # presses it does not cover them, and under the view's middle where enemies stand: the counter
    # over the reload button, the reload line beside it, the dry line left of the reload button.
    counter = _node("BulletCounter", [_rect([1, 0], [-240, 190], [160, 42], pivot=[1, 0]),
                                      {"type": "Image", "sprite": "rounded", "color": PANEL, "raycast_target": False}],
                    [_text("Count", "", [0.5, 0.5], [0, 0], [160, 42], font=26)], active=False)
    return [
        hotbar,
        crosshair,
        counter,
        _text("Reloading", "RELOADING", [1, 0], [-410, 196], [190, 30], font=20, color=ACCENT, active=False, align="right"),
        _text("NoAmmo", "OUT OF AMMO", [1, 0], [-370, 104], [280, 40], font=26, color=[0.9, 0.2, 0.15, 1], active=False,
              align="right"),
        # Pickup notices go under the crosshair, above the arcade's break buttons even on a wide
        # phone; the two may show together, so each has its own line.
        _text("ItemFar", "Too far away to pick up", [0.5, 0.5], [0, -36], [600, 30], font=22, active=False),
        _text("NoRoom", "No room in the hotbar", [0.5, 0.5], [0, -69], [600, 30], font=22, active=False),
    ]


ATTACK_BINDING = [{"target": "#Player", "component": "aksiyon_kontrol", "op": "firlat"}]
RELOAD_BINDING = [{"target": "#Player", "component": "aksiyon_kontrol", "op": "start_reload"}]


# ------------------------------------------------------------------------------------------ the rig

def _held_model(name):
    """What the hand shows for each item kind, lower right of the view."""
    at = [0.36, -0.2, -0.78]
    parts = {
        "axe": [_mesh("Handle", "cylinder", [0, -0.02, 0], [0.025, 0.16, 0.025], WOOD, rot=[10, 0, -20], shadows=False),
                _mesh("Blade", "box", [-0.04, 0.12, 0], [0.1, 0.07, 0.015], STEEL, rot=[0, 0, -20], shadows=False)],
        "knife": [_mesh("Grip", "box", [0, -0.05, 0], [0.025, 0.09, 0.03], DARK, rot=[10, 0, -15], shadows=False),
                  _mesh("Blade", "box", [-0.015, 0.06, 0], [0.02, 0.14, 0.006], STEEL, rot=[10, 0, -15], shadows=False)],
        "grenade": [_mesh("Shell", "sphere", [0, 0, 0], [0.09, 0.11, 0.09], [0.30, 0.36, 0.22, 1], shadows=False),
                    _mesh("Lever", "box", [0.02, 0.06, 0], [0.015, 0.05, 0.02], STEEL, shadows=False)],
        "timed_bomb": [_mesh("Case", "box", [0, 0, 0], [0.14, 0.09, 0.09], [0.55, 0.18, 0.12, 1], shadows=False),
                       _mesh("Clock", "cylinder", [0, 0.05, 0], [0.05, 0.01, 0.05], [0.9, 0.9, 0.85, 1], shadows=False)],
        "sticky_bomb": [_mesh("Ball", "sphere", [0, 0, 0], [0.1, 0.1, 0.1], [0.25, 0.55, 0.2, 1], shadows=False),
                        _mesh("Goo", "sphere", [0, -0.04, 0.01], [0.07, 0.04, 0.07], [0.4, 0.75, 0.3, 1], shadows=False)],
        "torch": [_mesh("Stick", "cylinder", [0, -0.04, 0], [0.03, 0.14, 0.03], WOOD, rot=[15, 0, -10], shadows=False),
                  _mesh("Head", "sphere", [-0.02, 0.11, -0.03], [0.06, 0.07, 0.06], [0.25, 0.16, 0.1, 1], shadows=False)],
    }[name]
    return _node(name.title().replace("_", ""), None, parts, active=False, position=at)


def _gun_model(i, g):
    """A gun: its model (animated by the shot, the reload and the empty flag), muzzle and ejection port."""
    ln, c = g["length"], g["colour"]
    model = [
        _mesh("Body", "box", [0, 0, 0], [0.07, 0.09, ln * 0.6], c, shadows=False),
        _mesh("Barrel", "cylinder", [0, 0.015, -ln * 0.5], [0.022 if i != 2 else 0.032, ln * 0.3, 0.022 if i != 2 else 0.032],
              [0.35, 0.37, 0.40, 1], rot=[90, 0, 0], shadows=False),
        _mesh("Sight", "box", [0, 0.058, ln * 0.12], [0.018, 0.025, 0.04], EMBER, shadows=False),
        _mesh("Grip", "box", [0, -0.09, ln * 0.2], [0.05, 0.13, 0.065], WOOD, rot=[-15, 0, 0], shadows=False),
    ]
    if i in (1, 3):
        model.append(_mesh("Magazine", "box", [0, -0.1, -ln * 0.1], [0.045, 0.14, 0.06], DARK, shadows=False))
    if i in (1, 2, 4):
        model.append(_mesh("Stock", "box", [0, -0.03, ln * 0.45], [0.06, 0.1, ln * 0.3], WOOD, shadows=False))
    return _node(g["name"], [
        {"type": "Animator", "controller": "gun"},
        {"type": "AudioSource", "clip": "gunshot", "volume": 0.8},
    ], [
        _node("Model", None, model),
        # The muzzle flash: kept at zero size, blown up for a moment by the shot's animation.
        _mesh("Flash", "sphere", [0, 0.015, -ln * 0.72], [0, 0, 0], [1.0, 0.82, 0.4, 1], shadows=False, unlit=True),
        # Bullets fly along their up axis: the muzzle's up points down the barrel, turned in a little
        # so that shots meet the crosshair at a fighting distance.
        _node("Muzzle", None, position=[0, 0.015, -ln * 0.68], rotation=_converging([0, 0.015, -ln * 0.68])),
        # A casing is thrown along its port's forward and left: back and to the right of the gun.
        _node("Port", None, position=[0.05, 0.03, -ln * 0.05], rotation=[20, 180, 0]),
    ], active=False)


GUN_AT = [0.2, -0.22, -0.62]  # the guns' place under the camera
CONVERGE = 20.0


def _converging(muzzle):
    """Euler angles (yaw, then pitch) that turn a muzzle's up axis at the point CONVERGE ahead of the camera."""
    m = [GUN_AT[i] + muzzle[i] for i in range(3)]
    d = [0 - m[0], 0 - m[1], -CONVERGE - m[2]]
    n = math.sqrt(sum(c * c for c in d))
    dx, dy, dz = (c / n for c in d)
    pitch = -math.acos(max(-1.0, min(1.0, dy)))
    yaw = math.atan2(dx / math.sin(pitch), dz / math.sin(pitch))
    return [round(math.degrees(pitch), 3), round(math.degrees(yaw), 3), 0]


def camera_children():
    """Children of the rig's camera: 0 held models (one per item kind), 1 the guns, 2 throw points."""
    # Both hands' contents are the view model: drawn over the world with their own lens, swaying and bobbing.
    held = _node("Held", [{"type": "AudioSource", "clip": "pickup", "volume": 0.7}, {"type": "ViewModel"}],
                 [_held_model(name) for name, *_rest in ITEMS])
    guns = _node("Gun", [{"type": "ViewModel"}], [_gun_model(i, g) for i, g in enumerate(GUNS)],
                 position=GUN_AT)
    throw = _node("ThrowPoints", None, [_node("Point%d" % i, None, position=[0.2, -0.1, -0.9]) for i in range(len(ITEMS))])
    return [held, guns, throw]


def action_component():
    """aksiyon_kontrol on the rig: hotbar, the five per-gun tables and the throw templates."""
    gp = lambda part: ["Camera/Gun/%s/%s" % (g["name"], part) for g in GUNS]
    return {
        "type": "aksiyon_kontrol",
        "hotbar_slot_transformlar": ["HUD/Hotbar/Slot%d" % i for i in range(SLOTS)],
        "item_ikonlari": [icon for *_rest, icon in ITEMS],
        "bos_ikon": "icon_empty",
        "nesne_sayisi": len(ITEMS),
        "isaret": "HUD/Hotbar/Marker",
        "saldiri_butonlari": "HUD/AttackButtons",
        "crosshair": "HUD/Crosshair",
        "item_uzak": "HUD/ItemFar",
        "yer_yok": "HUD/NoRoom",
        "gun": False,
        "selected_gun_id": 0,
        "autos": [g["auto"] for g in GUNS],
        "gun_delays": [g["delay"] for g in GUNS],
        "eject_times": [g["eject"] for g in GUNS],
        "reload_times": [g["reload"] for g in GUNS],
        "recoils": [g["recoil"] for g in GUNS],
        "ammos": [g["ammo"] for g in GUNS],
        "mag_capacities": [g["cap"] for g in GUNS],
        "mag_ammos": [g["cap"] for g in GUNS],
        "gun_muzzles": gp("Muzzle"),
        "casing_points": gp("Port"),
        "bullet_objects": ["shell_shotgun" if "pellets" in g else "bullet_" + g["name"].lower() for g in GUNS],
        "casing_objects": ["casing_shotgun" if "pellets" in g else "casing" for g in GUNS],
        "gun_anims": ["Camera/Gun/%s" % g["name"] for g in GUNS],
        "gun_sounds": ["Camera/Gun/%s" % g["name"] for g in GUNS],
        "ammo_text": "HUD/BulletCounter/Count",
        "bullet_counter": "HUD/BulletCounter",
        "reloading_txt": "HUD/Reloading",
        "no_ammo_txt": "HUD/NoAmmo",
        "kontrol": ".",
        "env_nesneler": ["thrown_" + name for name, *_rest in ITEMS],
        "bombalar": BOMBS,
        "atma_kuvveti": 900,
    }


# Pooled effects and how long each shows (the timed despawn of its template).
POOLED_FX = [("fx_blood", 1.0), ("fx_dust", 1.0), ("fx_sparks", 0.8), ("fx_explosion_small", 2.0)]
# Without a gun: blood of thrown weapons and the sticky bombs' blasts (two on an enemy).
THROW_FX_COPIES = {"fx_blood": 4, "fx_explosion_small": 6}


def _gun_fx_copies(g):
    """Enough copies of each impact for the gun firing flat out while every bullet hits."""
    per_second = g.get("pellets", 1) / g["delay"]
    return {name: int(math.ceil(per_second * life)) + 2 for name, life in POOLED_FX[:3]}


def effect_pool_component(gun=None):
    """efekt_havuzu on the rig: the effects that land copied once at level start and reused."""
    copies = dict(THROW_FX_COPIES)
    if gun is not None:
        copies.update(_gun_fx_copies(GUNS[gun]))
    return {"type": "efekt_havuzu", "efektler": [name for name, _ in POOLED_FX],
            "adetler": [copies.get(name, 0) for name, _ in POOLED_FX]}


def player_overrides(gun):
    """What a level changes on the rig: a gun level shows its gun, the counter and the fire controls;
    a level without a gun starts with an empty hand, attack buttons shown only for a held weapon."""
    if gun is None:
        return {
            "HUD/AttackButtons": {"active": False},
            "HUD/AttackButtons/Reload": {"active": False},
            "HUD/AttackButtons/Attack/Label": {"Text": {"text": "THROW"}},
        }
    g = GUNS[gun]
    return {
        "": {"aksiyon_kontrol": {"gun": True, "selected_gun_id": gun},
             "efekt_havuzu": {"adetler": effect_pool_component(gun)["adetler"]}},
        # An automatic gun keeps firing while the finger stays on the fire button.
        "HUD/AttackButtons/Attack": {"Button": {"repeat_while_held": g["auto"]}},
        "Camera/Gun/%s" % g["name"]: {"active": True},
        "HUD/Crosshair": {"active": True},
        "HUD/Hotbar": {"active": False},
        "HUD/BulletCounter": {"active": True},
        "HUD/BulletCounter/Count": {"Text": {"text": "%d/%d" % (g["cap"], g["ammo"])}},
    }


def pickup(kind, at, name=None):
    """A pickable item lying in a level: [x, z] on the floor or [x, y, z]."""
    pos = [at[0], 0.3, at[1]] if len(at) == 2 else list(at)
    return {"template": "item_" + kind, "name": name or kind.title().replace("_", ""), "position": pos}


def level_pickups(name, lv):
    """The items a level places (assets/levels/items/<name>.json): each at an absolute "at", or
    "near": [right, ahead] of where the player starts, facing the way the player faces."""
    path = os.path.join(ITEMS_DIR, name + ".json")
    if not os.path.exists(path):
        return []
    with open(path) as fh:
        entries = json.load(fh)
    start = lv.get("player", [0, 10])
    yaw = math.radians(lv.get("player_yaw", 0))
    fwd = (-math.sin(yaw), -math.cos(yaw))
    right = (math.cos(yaw), -math.sin(yaw))
    out = []
    for i, e in enumerate(entries):
        if "at" in e:
            at = e["at"]
        else:
            r, a = e["near"]
            at = [round(start[0] + right[0] * r + fwd[0] * a, 3), round(start[-1] + right[1] * r + fwd[1] * a, 3)]
        out.append(pickup(e["kind"], at, e.get("name", "Item%d" % (i + 1))))
    return out


# ------------------------------------------------------------------------------------------ templates

def _fx(name, preset, life, amount=1.0, burst=1, children=None, rate=0.0):
    e = {"type": "ParticleEmitter", "preset": preset, "burst": burst, "amount": amount}
    if rate:
        e["rate"] = rate
    return _node(name, [e, {"type": "yok_et", "despawn_time": life}], children)


def _flash(size, life):
    return _mesh("Flash", "sphere", [0, 0.5, 0], [size, size, size], [1.0, 0.85, 0.45, 1], shadows=False, unlit=True,
                 extra=[{"type": "yok_et", "despawn_time": life}])


def _explosion_children():
    return [_flash(2.4, 0.12), _node("Smoke", [{"type": "ParticleEmitter", "preset": "smoke", "burst": 2}])]


def _bullet(name, g, pellet=False, layer=BULLET_LAYER):
    comps = [
        {"type": "Rigidbody", "mass": 0.02, "use_gravity": False, "continuous": True},
        {"type": "SphereCollider", "radius": 0.04},
        {"type": "bullet", "blood": "fx_blood", "concrete_impact": "fx_dust", "metal_impact": "fx_sparks",
         "impact_force": g["push"], "velocity": g["speed"], "shotgun_pellet": pellet},
    ]
    # A short bright tracer along the flight (the up axis).
    tracer = _mesh("Tracer", "capsule", [0, 0, 0], [0.025, 0.12, 0.025], [1.0, 0.86, 0.5, 1], shadows=False, unlit=True)
    return _node(name, comps, [tracer], layer=layer)


# A shotgun shell's pellets, as (right, up) degrees off the barrel line. Pellets fly on layer 8, so
# only the head and limbs take their hits: one pellet on the line and a tight ring for a shot at
# the head, an outer ring reaching the head and arms past a shot at the chest.
PELLET_PATTERN = [(0.0, 0.0), (0.0, 0.6), (-0.52, -0.3), (0.52, -0.3),
                  (0.0, 1.9), (-1.7, 0.4), (1.7, 0.4), (0.0, 4.0)]


def _shell(g):
    """A shotgun shell: its pellets fan out in a fixed pattern around the barrel line."""
    assert len(PELLET_PATTERN) == g["pellets"]
    pellets = []
    for k, (right, up) in enumerate(PELLET_PATTERN):
        p = _bullet("Pellet%d" % k, g, pellet=True, layer=PELLET_LAYER)
        p["position"] = [0.02 * (k % 4 - 1.5), 0, 0.02 * (k // 4)]
        # The shell's up axis is the barrel: a turn about its x axis lifts a pellet, about its z
        # axis swings it left.
        p["rotation"] = [up, 0, -right]
        pellets.append(p)
    return _node("shell_shotgun", [{"type": "shotgun_ammo", "pellets": ["Pellet%d" % k for k in range(len(pellets))]}],
                 pellets)


def _casing(name, colour, scale):
    return _node(name, [
        {"type": "Rigidbody", "mass": 0.01},
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2},
        {"type": "MeshRenderer", "mesh": "cylinder", "color": colour, "cast_shadows": False},
        {"type": "casing", "velocity": 2.5},
    ], layer=CASING_LAYER, scale=scale)


def _item_visual(name):
    """The look of an item kind, in metres, about its own centre."""
    return {
        "axe": [_mesh("Handle", "cylinder", [0, 0, 0], [0.04, 0.35, 0.04], WOOD),
                _mesh("Blade", "box", [0.08, 0.28, 0], [0.18, 0.14, 0.03], STEEL)],
        "knife": [_mesh("Grip", "box", [0, -0.08, 0], [0.04, 0.12, 0.05], DARK),
                  _mesh("Blade", "box", [0, 0.1, 0], [0.03, 0.22, 0.01], STEEL)],
        "grenade": [_mesh("Shell", "sphere", [0, 0, 0], [0.16, 0.2, 0.16], [0.30, 0.36, 0.22, 1]),
                    _mesh("Lever", "box", [0.03, 0.1, 0], [0.02, 0.08, 0.03], STEEL)],
        "timed_bomb": [_mesh("Case", "box", [0, 0, 0], [0.3, 0.18, 0.18], [0.55, 0.18, 0.12, 1]),
                       _mesh("Clock", "cylinder", [0, 0.1, 0], [0.1, 0.02, 0.1], [0.9, 0.9, 0.85, 1])],
        "sticky_bomb": [_mesh("Ball", "sphere", [0, 0, 0], [0.2, 0.2, 0.2], [0.25, 0.55, 0.2, 1]),
                        _mesh("Goo", "sphere", [0, -0.08, 0], [0.14, 0.08, 0.14], [0.4, 0.75, 0.3, 1])],
        "torch": [_mesh("Stick", "cylinder", [0, 0, 0], [0.05, 0.3, 0.05], WOOD),
                  _mesh("Head", "sphere", [0, 0.3, 0], [0.12, 0.14, 0.12], [0.25, 0.16, 0.1, 1])],
    }[name]


# Items are modelled in metres; the world's unit is about 0.7 m.
ITEM_SCALE = 1.4
ITEM_BOX = {"axe": [0.3, 0.75, 0.08], "knife": [0.06, 0.38, 0.06], "grenade": [0.18, 0.22, 0.18],
            "timed_bomb": [0.3, 0.2, 0.2], "sticky_bomb": [0.2, 0.2, 0.2], "torch": [0.12, 0.7, 0.12]}


def _item(kind):
    i = ITEM_ID[kind]
    _, typ, bomb, pack, _icon = ITEMS[i]
    return _node("item_" + kind, [
        {"type": "Rigidbody", "mass": 1.0},
        {"type": "BoxCollider", "size": ITEM_BOX[kind]},
        {"type": "item_kodu", "item_id": i, "bomba_id": bomb, "paket_miktari": pack, "item_tipi": typ},
    ], _item_visual(kind), tag="env_nesne", scale=[ITEM_SCALE] * 3)


def _thrown(kind):
    """The copy that leaves the hand: a pickable item again once it rests (a torch is lit and untagged)."""
    t = _item(kind)
    t["name"] = "thrown_" + kind
    t["components"][0]["continuous"] = True
    if ITEMS[ITEM_ID[kind]][1] == "yakin_dovus":
        t["components"].append({"type": "firlatilan_silah_kodu", "kan": "fx_blood", "etki_kuvveti": 300})
    if kind == "torch":
        flame = _node("Flame", [{"type": "ParticleEmitter", "preset": "fire", "burst": 1, "rate": 12, "amount": 0.6}],
                      [_mesh("Glow", "sphere", [0, 0, 0], [0.16, 0.2, 0.16], [1.0, 0.6, 0.2, 1], shadows=False, unlit=True)],
                      active=False, position=[0, 0.36, 0])
        t["children"] = [flame] + t["children"]
        t["components"].append({"type": "mesale_kodu", "yanmis_mesale": [0.12, 0.1, 0.09, 1], "etki_kuvveti": 200})
    return t


def _bomb(name, component, kind, fields):
    """Grenade and timed bomb: child 0 the body (its collider goes with it), child 1 the explosion."""
    body = _node("Body", [{"type": "BoxCollider", "size": ITEM_BOX[kind]}], _item_visual(kind))
    boom = _node("Explosion", [{"type": "ParticleEmitter", "preset": "explosion", "burst": 1, "amount": 1.4}],
                 _explosion_children(), active=False)
    return _node(name, [
        {"type": "Rigidbody", "mass": 0.6, "continuous": True},
        {"type": "AudioSource", "clip": "explosion"},
        dict({"type": component}, **fields),
        # The spent bomb clears itself away once its smoke has gone.
        {"type": "yok_et", "despawn_time": 4.0},
    ], [body, boom])


def templates():
    """Every weapons template, by file name."""
    out = {}
    for kind, *_rest in ITEMS:
        out["item_" + kind] = _item(kind)
        out["thrown_" + kind] = _thrown(kind)
    blast = {"menzil": 5.0, "etki_kuvveti": 9.0, "layer": BLAST_MASK}
    out["bomb_grenade"] = _bomb("bomb_grenade", "grenade2_kod", "grenade", blast)
    out["bomb_timed"] = _bomb("bomb_timed", "patlayici_kodu", "timed_bomb", dict(blast, menzil=6.0))
    out["bomb_sticky"] = _node("bomb_sticky", [
        {"type": "Rigidbody", "mass": 0.5, "continuous": True},
        {"type": "BoxCollider", "size": ITEM_BOX["sticky_bomb"]},
        {"type": "yapiskan_bomba", "efekt": "fx_explosion_small", "etki_kuvveti": 400},
    ], _item_visual("sticky_bomb"))
    for g in GUNS:
        if "pellets" in g:
            out["shell_shotgun"] = _shell(g)
        else:
            out["bullet_" + g["name"].lower()] = _bullet("bullet_" + g["name"].lower(), g)
    out["casing"] = _casing("casing", BRASS, [0.012, 0.02, 0.012])
    out["casing_shotgun"] = _casing("casing_shotgun", [0.75, 0.14, 0.1, 1], [0.022, 0.035, 0.022])
    out["fx_blood"] = _fx("fx_blood", "blood", 1.0)
    out["fx_dust"] = _fx("fx_dust", "dust", 1.0)
    out["fx_sparks"] = _fx("fx_sparks", "sparks", 0.8)
    out["fx_fire"] = _fx("fx_fire", "fire", 3.0, rate=14)
    out["fx_explosion"] = _fx("fx_explosion", "explosion", 2.5, amount=1.4, children=_explosion_children())
    out["fx_explosion_small"] = _fx("fx_explosion_small", "explosion", 2.0, amount=0.8,
                                    children=[_flash(1.2, 0.1), _node("Smoke", [{"type": "ParticleEmitter",
                                                                                  "preset": "smoke"}])])
    return out
