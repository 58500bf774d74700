#!/usr/bin/env python3
"""Generates the pin and attribute tables of the built-in node types from their Markdown description tables.

    tools/nodetypes/generate_descriptions.py DESCRIPTIONS.md --cpp-dir DIR --listing FILE

Each node type section of the Markdown file ("**`NT_...`** (number), "Default name"") holds a pin table, the enum
value lists below it, the tooltip texts ("Descriptions:"), an attribute table and pin templates. The script writes one
C++ include file per family (nodetypes/src/descriptions/generated/<Family>Tables.inc) with a function per type that
builds its pins and attributes as function-local statics, and a golden listing that the description tests compare
the registry's report against. Run it again whenever the tables change; the outputs are committed.
"""

import argparse
import math
import os
import re
import struct
import sys

FAMILIES = {
    "3.102": "Material",
    "3.103": "ProceduralTexture",
    "3.104": "TextureMapping",
    "3.105": "MediumEnvironment",
    "3.106": "Camera",
    "3.107": "Kernel",
    "3.108": "RenderSettings",
    "3.109": "GeometryValue",
}

# Attributes a node type carries beyond its description table, appended after the table's rows (each departure
# is explained in docs/decisions.md).
ADDED_ATTRIBUTES = {
    # The modules preferences panel keeps its folder here, and the module loader reads it at start-up.
    "NT_LOCAL_APP_PREFS": [("A_MODULES_DIRECTORY", "modulesDirectory", "AT_STRING", False, "empty text", "",
                            "Directory containing the plug-in modules.")],
}

# Types that share one pin array and one attribute table (their tables must be equal).
SHARED_TABLES = (("NT_TEX_IMAGE", "NT_TEX_FLOATIMAGE", "NT_TEX_ALPHAIMAGE"), ("NT_MAT_MAP", "NT_OBJECTLAYER_MAP"))

FLT_MAX = 3.4028234663852886e38
INT_MIN = -2147483648
INT_MAX = 2147483647
NEVER = 0xFFFFFFFF

# Film resolution and region limits, left open by the tables (see DECISIONS.md).
RESOLUTION_DEFAULT = (1024, 512)
RESOLUTION_MAX = 16384
REGION_START_MAX = 16383


class Pin:
    def __init__(self):
        self.index = 0
        self.id = ""
        self.name = ""
        self.label = ""
        self.kind = ""
        self.link_type = ""
        self.default = ""
        self.range = ""
        self.group = ""
        self.versions = ""
        self.description = ""
        self.enum_values = None
        self.enum_default = None


class Template:
    def __init__(self, key, pin_type, label, description, default, range_text, default_node):
        self.key = key
        self.pin_type = pin_type
        self.label = label
        self.description = description
        self.default = default
        self.range = range_text
        self.default_node = default_node


class Attribute:
    def __init__(self, aid, name, atype, is_array, default, versions, description):
        self.id = aid
        self.name = name
        self.type = atype
        self.is_array = is_array
        self.default = default
        self.versions = versions
        self.description = description


class NodeType:
    def __init__(self, type_id, number, default_name, part):
        self.id = type_id
        self.number = number
        self.default_name = default_name
        self.part = part
        self.pins = []
        self.attributes = []
        self.templates = []
        self.shares_pins_with = None
        self.expected_pins = None
        self.expected_attributes = None
        # Pins the listing holds although their initialisers are not generated (built from another table).
        self.listed_pins = []


def split_row(line):
    cells = line.strip().strip("|").split("|")
    return [c.strip() for c in cells]


def unquote(text):
    text = text.strip()
    if text == "empty":
        return ""
    if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
        return text[1:-1].replace('\\"', '"').replace("\\n", "\n")
    return text


def pin_names():
    """Plain pin names by pin id, from the node model's type registry."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "nodes", "src",
                        "TypeRegistryTables.cpp")
    return dict(re.findall(r'\{"(P_\w+)", \d+, "(\w+)"\}', open(path, encoding="utf-8").read()))


def pass_pin(cells, names):
    """A row of the render passes node's pin table as a pin of the description tables' form."""
    pin = Pin()
    pin.index = int(cells[0])
    pin.id = cells[1].strip("`")
    pin.name = names[pin.id]
    pin.kind = cells[2].split(",")[0].strip()
    pin.label = unquote(cells[3])
    pin.default = cells[4]
    m = re.match(r"^(-?[\d.]+) \.\. (-?[\d.]+)(, logarithmic slider by default)?$", cells[5])
    if m:
        # A bounded value edits with a slider over its bounds.
        pin.range = "[%s, %s] slider" % (m.group(1), m.group(2))
        if m.group(3):
            pin.range += ", log allowed, log by default"
    pin.group = unquote(cells[6])
    m = re.match(r"^(\d+) \.\. (\d+)$", cells[7])
    pin.versions = "%s..%s" % (m.group(1), m.group(2)) if m else cells[7]
    pin.description = unquote(cells[8])
    return pin


def parse(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    types = []
    current = None
    part = None
    mode = None
    names = pin_names()
    pass_pins = []
    for line in lines:
        m = re.match(r"^# Part (3\.1\d\d):", line)
        if m:
            part = m.group(1)
            current = None
            mode = None
            continue
        if part == "3.172":
            # The render passes node's pins, built from the render pass table: listed, not generated.
            if line.startswith("| # | Pin | Kind | Label |"):
                mode = "pass pins"
            elif mode == "pass pins" and line.startswith("| ") and not line.startswith("|---"):
                pass_pins.append(pass_pin(split_row(line), names))
            elif not line.startswith("|"):
                mode = None
            continue
        if part not in FAMILIES:
            continue
        m = re.match(r'^\*\*`(_?NT_\w+)`\*\* \((\d+)\), "(.*)"$', line)
        if m:
            current = NodeType(m.group(1), int(m.group(2)), m.group(3), part)
            types.append(current)
            mode = None
            continue
        if current is None:
            continue
        m = re.match(r"^Output .*; (\d+) pins, (\d+|a merged table of) attributes\.$", line)
        if m:
            current.expected_pins = int(m.group(1))
            current.expected_attributes = None if m.group(2).startswith("a") else int(m.group(2))
            continue
        if line.startswith("| # | Pin |"):
            mode = "pins"
            continue
        if line.startswith("| # | Attribute |"):
            mode = "attributes"
            continue
        if line.startswith("| Template |"):
            mode = "templates"
            continue
        if line.startswith("|---"):
            continue
        if line.startswith("Descriptions:"):
            mode = "descriptions"
            continue
        if line.startswith("|"):
            cells = split_row(line)
            if mode == "pins":
                pin = Pin()
                pin.index = int(cells[0])
                m = re.match(r"`(P_\w+)` `([^`]+)`", cells[1])
                pin.id, pin.name = m.group(1), m.group(2)
                pin.label = unquote(cells[2])
                kind = cells[3]
                m = re.match(r"link `(PT_\w+)`", kind)
                if m:
                    pin.kind = "link"
                    pin.link_type = m.group(1)
                else:
                    pin.kind = kind
                pin.default = cells[4]
                pin.range = cells[5]
                pin.group = unquote(cells[6])
                pin.versions = cells[7]
                current.pins.append(pin)
            elif mode == "attributes":
                m = re.match(r"`(A_\w+)` `(\w+)`", cells[1])
                tm = re.match(r"`(AT_\w+)`( array)?", cells[2])
                current.attributes.append(Attribute(m.group(1), m.group(2), tm.group(1), bool(tm.group(2)),
                                                    cells[3], cells[4], unquote(cells[5])))
            elif mode == "templates":
                pt = re.match(r"`(PT_\w+)`", cells[1]).group(1)
                node = cells[6].strip("`")
                current.templates.append(Template(cells[0], pt, unquote(cells[2]), unquote(cells[3]), cells[4],
                                                  cells[5], "" if node == "none" else node))
            continue
        m = re.match(r"^- `(P_\w+)` values \(default (-?\d+)\): (.*)$", line)
        if m:
            pin = find_pin(current, m.group(1))
            pin.enum_default = int(m.group(2))
            pin.enum_values = [(int(v), t.replace('\\"', '"'))
                               for v, t in re.findall(r'(-?\d+) "((?:[^"\\]|\\.)*)"', m.group(3))]
            continue
        if mode == "descriptions":
            m = re.match(r'^- `(P_\w+)`: "(.*)"$', line)
            if m:
                find_pin(current, m.group(1)).description = m.group(2).replace('\\"', '"').replace("\\n", "\n")
    for t in types:
        if t.id == "NT_RENDER_PASSES":
            t.listed_pins = pass_pins
    return types


def find_pin(node_type, pin_id):
    for pin in node_type.pins:
        if pin.id == pin_id:
            return pin
    raise SystemExit("%s: no pin %s" % (node_type.id, pin_id))


# ---- values -------------------------------------------------------------------------------------------------------

def number(text):
    text = text.strip()
    if text == "FLT_MAX":
        return FLT_MAX
    if text == "-FLT_MAX":
        return -FLT_MAX
    if text == "INT_MIN":
        return INT_MIN
    if text == "INT_MAX":
        return INT_MAX
    return float(text)


def cpp_float(value):
    if value >= FLT_MAX:
        return "FLT_MAX"
    if value <= -FLT_MAX:
        return "-FLT_MAX"
    text = repr(float(value))
    if "e" not in text and "." not in text:
        text += ".0"
    return text + "f"


def cpp_int(value):
    value = int(value)
    if value == INT_MIN:
        return "INT_MIN"
    if value == INT_MAX:
        return "INT_MAX"
    return str(value)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def f32(value):
    """The value as stored in a float."""
    return struct.unpack("f", struct.pack("f", float(value)))[0]


def fmt(value):
    """Floats print as the float's value with nine significant digits, as the description test does."""
    return "%.9g" % f32(value)


def float_part(flags, dims, labels, values, lo, hi, smin, smax, step, is_color=False, has_slider=None):
    lo, hi, smin, smax = f32(lo), f32(hi), f32(smin), f32(smax)
    smin, smax = max(smin, lo), min(smax, hi)
    if has_slider is None:
        has_slider = smin < smax and smin > -FLT_MAX and smax < FLT_MAX
    allow = bool(flags & 1)
    comps = ";".join("%s:%s:%s:%s:%s:%s" % (labels[i], fmt(lo), fmt(hi), fmt(smin), fmt(smax), fmt(step))
                     for i in range(dims))
    return "float dims=%d default=%s components=%s slider=%d allowLog=%d defaultLog=%d aspectLock=%d percent=%d color=%d" % (
        dims, ",".join(fmt(v) for v in (list(values) + [0, 0, 0])[:3]), comps, has_slider, allow,
        allow and bool(flags & 2), allow and bool(flags & 4), bool(flags & 8), is_color)


def int_part(flags, dims, labels, values, comps_ranges, is_color=False):
    allow = bool(flags & 1)
    lo0, hi0, slo0, shi0 = comps_ranges[0]
    slo0, shi0 = max(slo0, lo0), min(shi0, hi0)
    has_slider = slo0 != INT_MIN and slo0 < shi0 and shi0 != INT_MAX
    comps = []
    for i in range(dims):
        lo, hi, slo, shi = comps_ranges[min(i, len(comps_ranges) - 1)]
        comps.append("%s:%d:%d:%d:%d:1" % (labels[i], lo, hi, max(slo, lo), min(shi, hi)))
    return "int dims=%d default=%s components=%s slider=%d allowLog=%d defaultLog=%d color=%d" % (
        dims, ",".join(str(int(v)) for v in (list(values) + [0, 0, 0])[:3]), ";".join(comps), has_slider, allow,
        allow and bool(flags & 2), is_color)


def flag_bits(edit, kind):
    bits = 0
    if edit.allow_log:
        bits |= 1
    if edit.default_log:
        bits |= 2
    if kind == "float":
        if edit.aspect_lock:
            bits |= 4
        if edit.percent:
            bits |= 8
    return bits


def versions(text):
    text = text.strip()
    if not text:
        return 0, NEVER
    m = re.match(r"^from (\d+)$", text)
    if m:
        return int(m.group(1)), NEVER
    m = re.match(r"^until (\d+)$", text)
    if m:
        return 0, int(m.group(1))
    m = re.match(r"^(\d+)\.\.(\d+)$", text)
    if m:
        return int(m.group(1)), int(m.group(2))
    raise SystemExit("unknown versions: " + text)


def tuple_values(text):
    m = re.match(r"^\((.*)\)$", text.strip())
    return [number(v) for v in m.group(1).split(",")]


class Editing:
    """The parsed "Range and editing" column."""

    def __init__(self, text):
        self.text = text
        self.min = None
        self.max = None
        self.slider = None  # (min, max) given, or "bounds"
        self.step = None
        self.allow_log = "log allowed" in text
        self.default_log = "log by default" in text
        self.aspect_lock = "aspect lock" in text
        self.percent = "percent" in text
        self.no_default_node = "no default node" in text
        m = re.search(r"default node `(NT_\w+)`", text)
        self.default_node = m.group(1) if m else None
        m = re.match(r"^\[(-?[\w.e+-]+), (-?[\w.e+-]+)\]", text)
        if m:
            self.min, self.max = number(m.group(1)), number(m.group(2))
        m = re.search(r"slider (-?[\d.e+-]+)\.\.(-?[\d.e+-]+)", text)
        if m:
            self.slider = (number(m.group(1)), number(m.group(2)))
        elif re.search(r"\bslider\b", text):
            self.slider = "bounds"
        m = re.search(r"\bstep (-?[\d.e+-]+)", text)
        if m:
            self.step = number(m.group(1))

    def float_flags(self):
        parts = []
        if self.allow_log:
            parts.append("FLOAT_PIN_ALLOW_LOG")
        if self.default_log:
            parts.append("FLOAT_PIN_DEFAULT_LOG")
        if self.aspect_lock:
            parts.append("FLOAT_PIN_ASPECT_LOCK")
        if self.percent:
            parts.append("FLOAT_PIN_PERCENT")
        return " | ".join(parts) if parts else "0"

    def int_flags(self):
        parts = []
        if self.allow_log:
            parts.append("INT_PIN_ALLOW_LOG")
        if self.default_log:
            parts.append("INT_PIN_DEFAULT_LOG")
        return " | ".join(parts) if parts else "0"

    def slider_pair(self, unbounded_low, unbounded_high):
        # No slider: an empty range, which the builders turn into "no slider range".
        if self.slider is None:
            return self.min, self.min
        if self.slider == "bounds":
            return self.min, self.max
        return self.slider


# ---- C++ emission --------------------------------------------------------------------------------------------------

def default_node_for(pin, edit, kind_default):
    if edit.default_node:
        return edit.default_node
    if edit.no_default_node:
        return "NT_UNKNOWN"
    return kind_default


def pin_expression(node_type, pin, enum_name):
    """The C++ constructor call of a pin and the listing of what it stores: (expression, typed part, default node)."""
    edit = Editing(pin.range)
    lo, hi = versions(pin.versions)
    end = "NodePinInfo::kNeverDropped" if hi == NEVER else str(hi)
    head = "%s, %s, %s, %s" % (pin.id, cpp_string(pin.label), cpp_string(pin.description), cpp_string(pin.group))
    tail = "%d, %s" % (lo, end)
    kind = pin.kind
    xyz, rgb = ("X", "Y", "Z"), ("R", "G", "B")

    def typed(part, node):
        return "NodePinInfo(%s, %s, %s, %s)" % (head, part, node, tail)

    if kind == "bool":
        value = pin.default == "true"
        return typed("BoolPinInfo(%s)" % ("true" if value else "false"), "NT_BOOL"), \
            "bool default=%d" % value, "NT_BOOL"
    if kind == "float":
        value = number(pin.default.split(" (")[0])
        # The thin lens focal depth and scale of view follow from the default position, target and field of
        # view; the C++ side computes them the same way, in double precision.
        distance = math.sqrt(0.5 * 0.5 + 1.0)
        if pin.id == "P_FOCAL_DEPTH" and node_type.id == "NT_CAM_THINLENS":
            value_text = "thinLensFocalDepthDefault()"
            value = distance
        elif pin.id == "P_SCALE" and node_type.id == "NT_CAM_THINLENS":
            value_text = "thinLensScaleOfViewDefault()"
            value = 2.0 * math.tan(f32(39.59775) * 0.5 * math.pi / 180.0) * distance
        else:
            value_text = cpp_float(value)
        smin, smax = edit.slider_pair(-FLT_MAX, FLT_MAX)
        step = edit.step if edit.step is not None else 0.001
        node = default_node_for(pin, edit, "NT_FLOAT")
        part = "FloatPinInfo::initFloat(%s, %s, %s, %s, %s, %s, %s)" % (
            edit.float_flags(), value_text, cpp_float(edit.min), cpp_float(edit.max), cpp_float(smin),
            cpp_float(smax), cpp_float(step))
        stored = float_part(flag_bits(edit, "float"), 1, ("",), [value], edit.min, edit.max, smin, smax, step)
        return typed(part, node), stored, node
    if kind in ("float2", "float3"):
        values = tuple_values(pin.default)
        dims = 2 if kind == "float2" else 3
        smin, smax = edit.slider_pair(-FLT_MAX, FLT_MAX)
        node = default_node_for(pin, edit, "NT_FLOAT")
        builder = "initFloat2" if dims == 2 else "initFloat3"
        part = "FloatPinInfo::%s(%s, %s, %s, %s, %s, %s)" % (
            builder, edit.float_flags(), ", ".join(cpp_float(v) for v in values), cpp_float(edit.min),
            cpp_float(edit.max), cpp_float(smin), cpp_float(smax))
        stored = float_part(flag_bits(edit, "float"), dims, xyz, values, edit.min, edit.max, smin, smax, 0.001)
        return typed(part, node), stored, node
    if kind in ("float3 angles", "float3 colour"):
        values = tuple_values(pin.default)
        node = default_node_for(pin, edit, "NT_FLOAT")
        if kind == "float3 angles":
            part = "FloatPinInfo::initRotation(%s)" % ", ".join(cpp_float(v) for v in values)
            stored = float_part(0, 3, xyz, values, -360, 360, -360, 360, 0.1, has_slider=True)
        else:
            part = "FloatPinInfo::initColour(%s)" % ", ".join(cpp_float(v) for v in values)
            stored = float_part(0, 3, rgb, values, 0, 1, 0, 1, 0.001, is_color=True, has_slider=True)
        return typed(part, node), stored, node
    if kind in ("int", "int2"):
        dims = 1 if kind == "int" else 2
        values = [number(pin.default)] if dims == 1 else tuple_values(pin.default)
        if edit.min is None:
            # "minimum 0, maximum see below": the region start.
            m = re.match(r"minimum (-?\d+)", pin.range)
            edit.min, edit.max = number(m.group(1)), REGION_START_MAX
        smin, smax = edit.slider_pair(INT_MIN, INT_MAX)
        node = default_node_for(pin, edit, "NT_INT")
        if dims == 1:
            part = "IntPinInfo::initInt(%s, %s, %s, %s, %s, %s)" % (
                cpp_int(values[0]), cpp_int(edit.min), cpp_int(edit.max), edit.int_flags(), cpp_int(smin),
                cpp_int(smax))
        else:
            part = "IntPinInfo::initInt2(%s, %s, %s, %s, %s, %s, %s)" % (
                cpp_int(values[0]), cpp_int(values[1]), cpp_int(edit.min), cpp_int(edit.max), edit.int_flags(),
                cpp_int(smin), cpp_int(smax))
        stored = int_part(flag_bits(edit, "int"), dims, ("",) if dims == 1 else xyz, values,
                          [(int(edit.min), int(edit.max), int(smin), int(smax))])
        return typed(part, node), stored, node
    if kind == "int2 (Width, Height)":
        m = re.match(r"minimum \((\d+), (\d+)\)", pin.range)
        min_w, min_h = int(m.group(1)), int(m.group(2))
        node = default_node_for(pin, edit, "NT_INT")
        part = "IntPinInfo::initResolution(%d, %d, %d, %d, %d, %d, %s, %d, %d, %d, %d)" % (
            RESOLUTION_DEFAULT[0], RESOLUTION_DEFAULT[1], min_w, min_h, RESOLUTION_MAX, RESOLUTION_MAX,
            edit.int_flags(), min_w, min_h, min_w, min_h)
        stored = int_part(flag_bits(edit, "int"), 2, ("Width", "Height"), RESOLUTION_DEFAULT,
                          [(min_w, RESOLUTION_MAX, min_w, min_w), (min_h, RESOLUTION_MAX, min_h, min_h)])
        return typed(part, node), stored, node
    if kind == "int3 colour":
        values = tuple_values(pin.default)
        node = default_node_for(pin, edit, "NT_INT")
        part = "IntPinInfo::initColour(%s)" % ", ".join(cpp_int(v) for v in values)
        stored = int_part(0, 3, rgb, values, [(0, 255, 0, 255)], is_color=True)
        return typed(part, node), stored, node
    if kind == "enum":
        node = default_node_for(pin, edit, "NT_ENUM")
        part = "EnumPinInfo(%s, %d, %d)" % (enum_name, len(pin.enum_values), pin.enum_default)
        stored = "enum default=%d values=%s" % (pin.enum_default,
                                                "|".join('%d:"%s"' % v for v in pin.enum_values))
        return typed(part, node), stored, node
    if kind == "texture":
        create = not edit.no_default_node
        if pin.default.startswith("RGB"):
            values = tuple_values(pin.default[3:])
            part = "TexturePinInfo(%s)" % ", ".join(cpp_float(v) for v in values)
            color, bounded, hi_value = 1, 0, 1.0
        else:
            grey = number(pin.default)
            values = [grey] * 3
            bounded = edit.max is not None and edit.max < FLT_MAX
            part = "TexturePinInfo(%s, %s)" % ("true" if bounded else "false", cpp_float(grey))
            color, hi_value = 0, (1.0 if bounded else FLT_MAX)
        node = ("NT_TEX_RGB" if color else "NT_TEX_FLOAT") if create else "NT_UNKNOWN"
        stored = "texture default=%s min=0 max=%s sliderMin=0 sliderMax=1 color=%d bounded=%d" % (
            ",".join(fmt(v) for v in values), fmt(hi_value), color, bounded)
        return "NodePinInfo(%s, %s, %s, %s)" % (head, part, "true" if create else "false", tail), stored, node
    if kind == "transform":
        dims = 2 if pin.default.strip() == "2D" else 3
        node = "NT_UNKNOWN" if "no default node" in (pin.range + pin.default) else "NT_TRANSFORM_VALUE"
        return typed("TransformPinInfo(%d)" % dims, node), "transform dims=%d" % dims, node
    if kind == "link":
        m = re.search(r"default node `(NT_\w+)`", pin.default + " " + pin.range)
        node = m.group(1) if m else "NT_UNKNOWN"
        expr = "NodePinInfo(%s, %s, %s, %s, %s, %s, %s)" % (
            pin.id, pin.link_type, cpp_string(pin.label), cpp_string(pin.description), cpp_string(pin.group),
            node, tail)
        return expr, "link", node
    raise SystemExit("%s %s: unknown kind %s" % (node_type.id, pin.id, kind))


def attribute_expression(attr, table=()):
    lo, hi = versions(attr.versions)
    end = "kEndVersionNever" if hi == NEVER else str(hi)
    tail = "%d, %s" % (lo, end)
    desc = cpp_string(attr.description)
    default = attr.default.strip()
    t = attr.type
    if attr.is_array or t in ("AT_MATRIX",) or (not default and t != "AT_STRING"):
        if t == "AT_FILENAME":
            # A file name whose file may lie in a package names the package attribute of its table.
            package = "uint32_t(A_PACKAGE)" if attr.id != "A_PACKAGE" and any(
                a.id == "A_PACKAGE" for a in table) else "0u"
            return "AttributeInfo(%s, %s, %s, %s, %s)" % (attr.id, desc, package, tail,
                                                          "true" if attr.is_array else "false")
        return "AttributeInfo(%s, %s, %s, %s, %s)" % (attr.id, t, "true" if attr.is_array else "false", desc, tail)
    if t == "AT_BOOL":
        return "AttributeInfo(%s, %s, %s, %s)" % (attr.id, desc, "true" if default == "true" else "false", tail)
    if t == "AT_INT":
        return "AttributeInfo(%s, %s, %s, %s)" % (attr.id, desc, cpp_int(number(default)), tail)
    if t == "AT_FLOAT":
        return "AttributeInfo(%s, %s, %s, %s)" % (attr.id, desc, cpp_float(number(default)), tail)
    if t == "AT_STRING":
        value = "" if default in ("empty text", "") else unquote(default)
        return "AttributeInfo(%s, %s, %s, %s)" % (attr.id, desc, cpp_string(value), tail)
    m = re.match(r"AT_(INT|FLOAT)(\d)", t)
    if m:
        values = tuple_values(default.split(", see below")[0]) if "width" not in default else None
        if values is None:
            values = [RESOLUTION_DEFAULT[0], RESOLUTION_DEFAULT[1], number(re.findall(r"(\d+)\)", default)[0])]
        n = int(m.group(2))
        if m.group(1) == "INT":
            value = "Vec%d<int>{%s}" % (n, ", ".join(cpp_int(v) for v in values))
        else:
            value = "Vec%d<float>{%s}" % (n, ", ".join(cpp_float(v) for v in values))
        return "AttributeInfo(%s, %s, %s, %s)" % (attr.id, desc, value, tail)
    raise SystemExit("%s: unknown attribute type %s" % (attr.id, t))


def template_expression(node_type, template):
    name = cpp_string(template.label)
    desc = cpp_string(template.description)
    node = template.default_node or "NT_UNKNOWN"
    tail = "0, NodePinInfo::kNeverDropped"
    edit = Editing(template.range)
    if template.pin_type == "PT_FLOAT":
        if template.default.startswith("("):
            # A float template with a three-component default.
            values = tuple_values(template.default)
            smin, smax = edit.slider_pair(-FLT_MAX, FLT_MAX)
            part = "FloatPinInfo::initFloat3(0, %s, %s, %s, %s, %s)" % (
                ", ".join(cpp_float(v) for v in values), cpp_float(edit.min), cpp_float(edit.max),
                cpp_float(smin), cpp_float(smax))
            expr = "NodePinInfo(P_UNKNOWN, %s, %s, \"\", %s, %s, %s)" % (name, desc, part, node, tail)
            return expr, None
        smin, smax = edit.slider_pair(-FLT_MAX, FLT_MAX)
        part = "FloatPinInfo::initFloat(0, %s, %s, %s, %s, %s, 0.001f)" % (
            cpp_float(number(template.default)), cpp_float(edit.min), cpp_float(edit.max), cpp_float(smin),
            cpp_float(smax))
        return "NodePinInfo(P_UNKNOWN, %s, %s, \"\", %s, %s, %s)" % (name, desc, part, node, tail), None
    if template.pin_type == "PT_TEXTURE":
        values = tuple_values(template.default[3:])
        part = "TexturePinInfo(%s)" % ", ".join(cpp_float(v) for v in values)
        create = "true" if template.default_node else "false"
        return "NodePinInfo(P_UNKNOWN, %s, %s, \"\", %s, %s, %s)" % (name, desc, part, create, tail), None
    return "NodePinInfo(P_UNKNOWN, %s, %s, %s, \"\", %s, %s)" % (template.pin_type, name, desc, node, tail), None


def identifier(text):
    return re.sub(r"[^A-Za-z0-9]+", "_", text).strip("_")


def emit_family(family, types, out_dir):
    out = []
    out.append("// Generated by tools/nodetypes/generate_descriptions.py from the node description tables: do not edit.")
    out.append("// The pins, attributes and pin templates of the %s node types." % family)
    out.append("// Included by the family's description file inside namespace Veltra.")
    out.append("")
    emitted = []
    for t in types:
        out.append("// %s (%d), \"%s\"" % (t.id, t.number, t.default_name))
        pin_key = tuple(pin_expression(t, pin, "enum_" + pin.id)[0] for pin in t.pins)
        attribute_key = tuple(attribute_expression(a, t.attributes) for a in t.attributes)
        group = next((g for g in SHARED_TABLES if t.id in g), ())
        shared_pins = next((o for o in emitted if o[0] in group and o[1] == pin_key), None)
        shared_attributes = next((o for o in emitted if o[0] in group and o[2] == attribute_key), None)
        emitted.append((t.id, pin_key, attribute_key))
        if shared_pins is not None:
            # Types with the same pins share one array.
            out.append("inline const NodePinInfo* pinInfos_%s(uint32_t& count) { return pinInfos_%s(count); }" % (
                t.id, shared_pins[0]))
        else:
            emit_pins(t, out)
        if shared_attributes is not None:
            out.append("inline const AttributeInfo* attributeInfos_%s(uint32_t& count) {" % t.id)
            out.append("    return attributeInfos_%s(count);" % shared_attributes[0])
            out.append("}")
        else:
            emit_attributes(t, out)
        emit_templates(t, out)
        out.append("")
    path = os.path.join(out_dir, "%sTables.inc" % family)
    write_if_changed(path, "\n".join(out))


def emit_pins(t, out):
        out.append("inline const NodePinInfo* pinInfos_%s(uint32_t& count) {" % t.id)
        enum_names = {}
        for pin in t.pins:
            if pin.kind == "enum":
                if pin.enum_values is None:
                    raise SystemExit("%s %s: enum without values" % (t.id, pin.id))
                name = "enum_%s" % pin.id
                enum_names[pin.id] = name
                values = ", ".join("{%d, %s}" % (v, cpp_string(text)) for v, text in pin.enum_values)
                out.append("    static const EnumPinValue %s[] = {%s};" % (name, values))
        if t.pins:
            out.append("    static const NodePinInfo infos[] = {")
            for pin in t.pins:
                out.append("        %s," % pin_expression(t, pin, enum_names.get(pin.id))[0])
            out.append("    };")
            out.append("    count = %d;" % len(t.pins))
            out.append("    return infos;")
        else:
            out.append("    count = 0;")
            out.append("    return nullptr;")
        out.append("}")


def emit_attributes(t, out):
        out.append("inline const AttributeInfo* attributeInfos_%s(uint32_t& count) {" % t.id)
        if t.attributes:
            out.append("    static const AttributeInfo infos[] = {")
            for attr in t.attributes:
                out.append("        %s," % attribute_expression(attr, t.attributes))
            out.append("    };")
            out.append("    count = %d;" % len(t.attributes))
            out.append("    return infos;")
        else:
            out.append("    count = 0;")
            out.append("    return nullptr;")
        out.append("}")


def emit_templates(t, out):
        for template in t.templates:
            expr, colour = template_expression(t, template)
            out.append("inline const NodePinInfo& pinTemplate_%s_%s() {" % (t.id, identifier(template.key)))
            out.append("    static const NodePinInfo info = %s;" % expr)
            out.append("    return info;")
            out.append("}")
            if colour is not None:
                out.append("// Default of the %s template: %s." % (template.key, template.default))


# ---- golden listing ------------------------------------------------------------------------------------------------

def pin_type_of(pin):
    if pin.kind == "link":
        return pin.link_type
    for prefix, pin_type in (("bool", "PT_BOOL"), ("float", "PT_FLOAT"), ("int", "PT_INT"), ("enum", "PT_ENUM"),
                             ("texture", "PT_TEXTURE"), ("transform", "PT_TRANSFORM")):
        if pin.kind.startswith(prefix):
            return pin_type
    raise SystemExit("unknown kind " + pin.kind)


def listing(types, version=3040000):
    """What the descriptions must hold: per type the pins valid in the version, in order, with the stored values."""
    out = []
    for t in types:
        out.append("type %s %d" % (t.id, t.number))
        enum_names = {}
        position = 0
        for pin in t.pins + t.listed_pins:
            lo, hi = versions(pin.versions)
            if not (lo <= version < hi):
                continue
            _, stored, node = pin_expression(t, pin, "values")
            out.append('  pin %d %s %s type=%s label="%s" group="%s" versions=%d..%d defaultNode=%s' % (
                position, pin.id, pin.name, pin_type_of(pin), pin.label, pin.group, lo, hi, node))
            out.append("    " + stored)
            if pin.description:
                out.append('    description "%s"' % pin.description.replace("\n", "\\n"))
            position += 1
    return "\n".join(out) + "\n"


def write_if_changed(path, text):
    if not text.endswith("\n"):
        text += "\n"
    if os.path.exists(path) and open(path, encoding="utf-8").read() == text:
        return
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("markdown")
    parser.add_argument("--cpp-dir", required=True)
    parser.add_argument("--listing", required=True)
    args = parser.parse_args()
    types = parse(args.markdown)
    for t in types:
        if t.expected_pins is not None and t.expected_pins != len(t.pins) + len(t.listed_pins):
            print("warning: %s lists %d pins, the table has %d" % (t.id, t.expected_pins, len(t.pins)))
        if t.expected_attributes is not None and t.expected_attributes != len(t.attributes):
            print("warning: %s lists %d attributes, the table has %d" % (t.id, t.expected_attributes,
                                                                          len(t.attributes)))
    for t in types:
        for added in ADDED_ATTRIBUTES.get(t.id, []):
            t.attributes.append(Attribute(*added))
    os.makedirs(args.cpp_dir, exist_ok=True)
    by_family = {}
    for t in types:
        by_family.setdefault(FAMILIES[t.part], []).append(t)
    for family, members in by_family.items():
        emit_family(family, members, args.cpp_dir)
    write_if_changed(args.listing, listing(types))
    index = ["// Generated by tools/nodetypes/generate_descriptions.py: do not edit.",
             "// One row per node type with generated tables: its pins and its attributes.", ""]
    for t in types:
        index.append("    {%s, &pinInfos_%s, &attributeInfos_%s}," % (t.id, t.id, t.id))
    write_if_changed(os.path.join(args.cpp_dir, "TableIndex.inc"), "\n".join(index))
    print("%d types, %d pins, %d attributes" % (len(types), sum(len(t.pins) for t in types),
                                                 sum(len(t.attributes) for t in types)))


if __name__ == "__main__":
    sys.exit(main())
