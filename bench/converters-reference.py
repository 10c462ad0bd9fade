#!/usr/bin/python3
# Reference conversions for bench/converters.sh: the same work as the program's converters, by the
# same rules, as a whole process from file to file, so that the timings compare like with like and
# the outputs can be compared byte for byte.
#   converters-reference.py xml2json IN OUT    XML to compact JSON
#   converters-reference.py json2xml IN OUT    JSON to XML under the root name "root"
#   converters-reference.py json2bson IN OUT   JSON to BSON (the bson module of python3-bson)
# They follow the rules where the documents of the bench use them; they leave out what those
# documents never hold (namespace declarations, which the program writes before the other
# attributes; entities with elements in them; XML names of characters beyond ASCII; attribute
# names that clash once cleaned).
import json
import re
import sys
import xml.parsers.expat

CONTROLS = "".join(map(chr, range(33)))
SHORT = {"b": "\\u0008", "f": "\\u000c", "n": "\\u000a", "r": "\\u000d", "t": "\\u0009"}
ESCAPE = re.compile(r'\\(.)')


def json_string(text):
    # Every character below 32 and above 127 as a \u escape, the quote and the backslash escaped.
    dumped = json.dumps(text, ensure_ascii=True)
    if "\\" not in dumped:
        return dumped
    return ESCAPE.sub(lambda m: SHORT.get(m.group(1), m.group(0)), dumped)


def xml_to_json(source, target):
    # One open element: [attribute pairs, has element children, text parts, pairs, next order].
    # A pair is [order, values]; a name met a second time moves its pair to the end.
    stack = []
    result = []

    def add(frame, key, value):
        pairs = frame[3]
        pair = pairs.get(key)
        if pair is None:
            pairs[key] = [frame[4], [value]]
            frame[4] += 1
        else:
            if len(pair[1]) == 1:
                pair[0] = frame[4]
                frame[4] += 1
            pair[1].append(value)

    def start(name, attributes):
        if stack:
            stack[-1][1] = True
        frame = [[], False, [], {}, 0]
        for key, value in attributes.items():
            add(frame, "@" + key, json_string(value.strip(CONTROLS)))
        stack.append(frame)

    def end(name):
        frame = stack.pop()
        if not frame[1]:
            text = json_string("".join(frame[2]).strip(CONTROLS))
            if not frame[3]:
                value = text
            else:
                add(frame, "#text", text)
        if frame[1] or frame[3]:
            parts = []
            for key, (order, values) in sorted(frame[3].items(), key=lambda item: item[1][0]):
                joined = values[0] if len(values) == 1 else "[" + ",".join(values) + "]"
                parts.append(json_string(key) + ":" + joined)
            value = "{" + ",".join(parts) + "}"
        if stack:
            add(stack[-1], name, value)
        else:
            result.append(value)

    def text(data):
        if stack and not stack[-1][1]:
            stack[-1][2].append(data)

    parser = xml.parsers.expat.ParserCreate("UTF-8")
    parser.ordered_attributes = False
    parser.buffer_text = True
    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = text
    with open(source, "rb") as file:
        parser.ParseFile(file)
    with open(target, "w", encoding="ascii") as file:
        file.write(result[0] if result else "{}")


class Number(str):
    pass


INVALID = re.compile("[\x00-\x08\x0b\x0c\x0e-\x1f\ufffe\uffff]")
MARKUP = str.maketrans({"&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&apos;"})
NAME_FIRST = re.compile(r"[^A-Za-z_]")
NAME_REST = re.compile(r"[^A-Za-z0-9_.\-]")


def escaped(text):
    return INVALID.sub("\ufffd", text).translate(MARKUP)


def clean_name(name):
    if not name:
        return "element"
    return NAME_FIRST.sub("_", name[0]) + NAME_REST.sub("_", name[1:])


class Object(list):
    pass


def scalar(value):
    if value is None:
        return ""
    if value is True:
        return "true"
    if value is False:
        return "false"
    if isinstance(value, str):
        return str(value)
    return json_compact(value)


def json_compact(value):
    if isinstance(value, Number):
        return str(value)
    if isinstance(value, Object):
        return "{" + ",".join(json_compact_string(k) + ":" + json_compact(v) for k, v in value) + "}"
    if isinstance(value, list):
        return "[" + ",".join(json_compact(v) for v in value) + "]"
    if isinstance(value, str):
        return json_compact_string(value)
    return {None: "null", True: "true", False: "false"}[value]


def json_compact_string(text):
    return '"' + "".join(c if c not in '"\\' and ord(c) >= 32 else
                         ("\\" + c if c in '"\\' else "\\u%04x" % ord(c)) for c in text) + '"'


def json_to_xml(source, target):
    with open(source, "rb") as file:
        value = json.load(file, object_pairs_hook=Object, parse_int=Number, parse_float=Number)
    out = ['<?xml version="1.0" encoding="UTF-8"?>\r\n']

    def write(value, name, level):
        indent = "  " * level
        if isinstance(value, Object):
            attributes, names, text, children = {}, [], None, False
            for key, item in value:
                if key.startswith("@"):
                    if key not in attributes:
                        names.append(key)
                    attributes[key] = scalar(item)
                elif key == "#text":
                    text = scalar(item)
                else:
                    children = True
            tag = name + "".join(' %s="%s"' % (clean_name(k[1:]), escaped(attributes[k])) for k in names)
            if children or text is None:
                out.append("%s<%s>\r\n" % (indent, tag))
                if text is not None:
                    out.append("%s  %s\r\n" % (indent, escaped(text)))
                for key, item in value:
                    if not key.startswith("@") and key != "#text":
                        write(item, clean_name(key), level + 1)
                out.append("%s</%s>\r\n" % (indent, name))
            elif text:
                out.append("%s<%s>%s</%s>\r\n" % (indent, tag, escaped(text), name))
            else:
                out.append("%s<%s/>\r\n" % (indent, tag))
        elif isinstance(value, list):
            for item in value:
                write(item, name or "item", level)
        else:
            text = scalar(value)
            if text:
                out.append("%s<%s>%s</%s>\r\n" % (indent, name, escaped(text), name))
            else:
                out.append("%s<%s/>\r\n" % (indent, name))

    if isinstance(value, list) and not isinstance(value, Object):
        out.append("<root>\r\n")
        for item in value:
            write(item, "item", 1)
        out.append("</root>\r\n")
    else:
        write(value, "root", 0)
    with open(target, "w", encoding="utf-8", newline="") as file:
        file.write("".join(out))


def json_to_bson(source, target):
    import bson

    with open(source, "rb") as file:
        value = json.load(file)
    with open(target, "wb") as file:
        file.write(bson.encode(value))


if __name__ == "__main__":
    mode, source, target = sys.argv[1:4]
    {"xml2json": xml_to_json, "json2xml": json_to_xml, "json2bson": json_to_bson}[mode](source, target)
