"""Scene-object and UI-rect builders shared by the scene tools."""


def rect(anchor, pos, size, pivot=None, anchor_max=None):
    r = {"type": "UiRect", "anchor_min": anchor, "anchor_max": anchor_max or anchor,
         "anchored_position": pos, "size": size}
    r["pivot"] = pivot or anchor
    return r


def node(name, comps=None, children=None, active=None, **kw):
    n = {"name": name}
    n.update(kw)
    if active is not None:
        n["active"] = active
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n
