"""Builds highlighter definition documents from compact language descriptions.

A language is described by its comment tokens, string delimiters, word lists, fold regions and
matching pairs; this module turns the description into the definition format the editor imports
(main rules with typed ranges, key lists and sets, code folding, matching pairs and completion skip
regions) and a sample that touches every range and word list.
"""

import json
import os

DIGITS = "0123456789"
HEX = "0123456789abcdefABCDEF"
URL_CHARS = ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
             "-._~:/?#[]@!$&'()*+,;=%")


def attrs(element, escape=None, parent_bg=True):
    a = {"Element": element}
    if parent_bg:
        a["ParentBackground"] = "true"
    if escape:
        a["EscapeChar"] = escape
    return a


def line_comment(token, element="Comment", boln=False):
    r = {"Type": "LineComment", "Attributes": attrs(element),
         "Properties": {"CloseOnEndOfLine": True},
         "TokenRange": {"Open": token, "Close": "", "OpenBreakType": "Any"}}
    if boln:
        r["Properties"]["OpenBeginningOfLine"] = True
    return r


def block_comment(open_, close, element="Comment"):
    return {"Type": "BlockComment", "Attributes": attrs(element),
            "TokenRange": {"Open": open_, "Close": close, "OpenBreakType": "Any", "CloseBreakType": "Any"}}


def string_range(open_, close, escape="\\", multiline=False, element="String", type_="String"):
    r = {"Type": type_, "Attributes": attrs(element, escape),
         "TokenRange": {"Open": open_, "Close": close, "OpenBreakType": "Any", "CloseBreakType": "Any"}}
    if not multiline:
        r["Properties"] = {"CloseOnEndOfLine": True}
    return r


def line_range(open_, element, type_, boln=False):
    r = {"Type": type_, "Attributes": attrs(element),
         "Properties": {"CloseOnEndOfLine": True},
         "TokenRange": {"Open": open_, "Close": "", "OpenBreakType": "Any"}}
    if boln:
        r["Properties"]["OpenBeginningOfLine"] = True
    return r


def hex_range(prefix, element="HexNumber"):
    return {"Type": "HexNumber", "Attributes": attrs(element), "AllowedCharacters": HEX,
            "TokenRange": {"Open": prefix, "Close": "", "OpenBreakType": "Any"}}


def link_range(prefix, type_="WebLink"):
    return {"Type": type_, "Attributes": attrs("WebLink"), "AllowedCharacters": URL_CHARS,
            "TokenRange": {"Open": prefix, "Close": "", "OpenBreakType": "Any"}}


def key_list(words, element="ReservedWord", type_="ReservedWord"):
    return {"Type": type_, "Words": sorted(set(words), key=lambda w: (w.lower(), w)),
            "Attributes": attrs(element)}


def skip(open_, close, kind):
    return {"OpenToken": open_, "CloseToken": close, "RegionType": kind}


class Lang:
    """One language. Strings are (open, close, escape, multiline) tuples."""

    def __init__(self, name, keywords=(), line=("//",), block=(("/*", "*/"),),
                 strings=(('"', '"', "\\", False),), chars=(), case=True, fold=(("{", "}"),),
                 pairs=("()", "[]", "{}"), lists=None, directive=None, hex_prefix="0x",
                 numbers=True, ranges=(), sample=None, extra_sample=(), fold_options=None,
                 fold_props=None, void=(), fold_tags=False, highlighter_extra=None,
                 delimiters=None, main_name=None, main_extra=None, sets=(), skips=()):
        self.name = name
        self.keywords = list(keywords)
        self.line = list(line)
        self.block = list(block)
        self.strings = list(strings)
        self.chars = list(chars)
        self.case = case
        self.fold = list(fold)
        self.pairs = list(pairs)
        self.lists = dict(lists or {})
        self.directive = directive
        self.hex_prefix = hex_prefix
        self.numbers = numbers
        self.ranges = list(ranges)
        self.sample = sample
        self.extra_sample = list(extra_sample)
        self.fold_options = fold_options
        self.fold_props = fold_props or {}
        self.void = list(void)
        self.fold_tags = fold_tags
        self.highlighter_extra = highlighter_extra or {}
        self.delimiters = delimiters
        self.main_name = main_name or (name + " main")
        self.main_extra = main_extra or {}
        self.sets = list(sets)
        # Skip regions of text that the main rules colour by ranges of their own (markup comments).
        self.skips = list(skips)

    # The main rules: comments first, then strings, so that a quote inside a comment stays comment.
    def main_rules(self):
        ranges = list(self.ranges)
        for token in self.line:
            ranges.append(line_comment(token))
        for o, c in self.block:
            ranges.append(block_comment(o, c))
        for o, c, e, m in self.strings:
            ranges.append(string_range(o, c, e, m))
        for o, c, e, m in self.chars:
            ranges.append(string_range(o, c, e, m, element="Character", type_="Character"))
        if self.directive:
            ranges.append(line_range(self.directive, "Directive", "Directive", boln=True))
        if self.hex_prefix:
            ranges.append(hex_range(self.hex_prefix))
        keylists = []
        if self.keywords:
            keylists.append(key_list(self.keywords))
        for element, words in self.lists.items():
            type_ = "ReservedWord" if element == "ReservedWord" else (
                "Method" if element.startswith("Method") else "Unspecified")
            if element == "Directive":
                type_ = "Directive"
            if element == "Attribute":
                type_ = "Attribute"
            keylists.append(key_list(words, element, type_))
        # Bracket pairs are symbols: the pair search at the caret looks at symbol and keyword tokens.
        # A token that opens a range of the rules stays that range's (Pascal's "{" comment).
        range_tokens = {r.get("TokenRange", {}).get("Open") for r in ranges}
        symbols = []
        for o, c in self.pair_tokens():
            for t in (o, c):
                if not any(ch.isalnum() for ch in t) and t not in symbols and t not in range_tokens:
                    symbols.append(t)
        if symbols:
            keylists.append(key_list(symbols, "Symbol", "Symbol"))
        sets = list(self.sets)
        if self.numbers:
            sets.append({"Symbols": DIGITS + ".", "Attributes": attrs("Number")})
        sub = {}
        if ranges:
            sub["Range"] = ranges
        if keylists:
            sub["KeyList"] = keylists
        if sets:
            sub["Set"] = sets
        main = {"Name": self.main_name, "CaseSensitive": self.case,
                "Attributes": {"Element": "Editor"}}
        if self.delimiters:
            main["Delimiters"] = self.delimiters
        main.update(self.main_extra)
        main["SubRules"] = sub
        return main

    def skip_regions(self):
        regions = []
        for token in self.line:
            regions.append(skip(token, "", "SingleLine"))
        for o, c in self.block:
            regions.append(skip(o, c, "MultiLine"))
        for o, c, e, m in self.strings + self.chars:
            regions.append(skip(o, c, "MultiLineString" if m else "SingleLineString"))
        for o, c, kind in self.skips:
            regions.append(skip(o, c, kind))
        return regions

    def make_sample(self):
        if self.sample is not None:
            return list(self.sample)
        lines = []
        for token in self.line:
            lines.append(token + " A line comment")
        for o, c in self.block:
            lines.append(o + " A block comment " + c)
        if self.directive:
            lines.append(self.directive + "define SIZE 10")
        fold = self.fold[0] if self.fold else None
        if fold:
            opener = fold[0] if fold[0] not in "{[(" else fold[0]
            lines.append(opener.lower() if fold[0].isalpha() and not self.case else
                         (opener.lower() if fold[0].isalpha() else opener))
        words = self.keywords[:6]
        body = " ".join(words)
        for o, c, e, m in self.strings[:1]:
            body += " " + o + "Hello, World!" + c
        for o, c, e, m in self.chars[:1]:
            body += " " + o + "c" + c
        if self.numbers:
            body += " 42 3.14"
        if self.hex_prefix:
            body += " " + self.hex_prefix + "1F"
        lines.append("  " + body.strip())
        for element, words in self.lists.items():
            lines.append("  " + " ".join(sorted(words)[:4]))
        lines.extend(self.extra_sample)
        if fold:
            closer = fold[1]
            lines.append(closer.lower() if closer.isalpha() else closer)
        return lines

    def pair_tokens(self):
        return [(p[0], p[1]) if len(p) == 2 else tuple(p.split(" ")[:2]) for p in self.pairs]

    # A sample line without its comments and strings (a rough cut: enough to see where a token is code).
    def code_of(self, line):
        for o, c in self.block:
            while o in line:
                start = line.index(o)
                end = line.find(c, start + len(o))
                line = line[:start] + ("" if end < 0 else line[end + len(c):])
        for o, c, e, m in self.strings + self.chars:
            while o in line:
                start = line.index(o)
                end = line.find(c, start + len(o))
                line = line[:start] + ("" if end < 0 else line[end + len(c):])
        for token in self.line:
            if token in line:
                line = line[:line.index(token)]
        return line

    # The sample shows the first pair, so that matching it can be seen (and tested) on the sample.
    def sample_with_pair(self):
        sample = self.make_sample()
        if not self.pairs:
            return sample
        open_, close = self.pair_tokens()[0]
        if any(open_.lower() in self.code_of(line).lower() for line in sample):
            return sample
        line = open_ + "42" + close if len(open_) == 1 else open_ + " " + close
        if self.sample is None and self.fold and len(sample) > 1:
            return sample[:-1] + ["  " + line] + sample[-1:]
        return sample + [line]

    def document(self):
        sample = self.sample_with_pair()
        highlighter = {"Sample": [l + "\r\n" for l in sample[:-1]] + sample[-1:]}
        highlighter.update(self.highlighter_extra)
        highlighter["MainRules"] = self.main_rules()
        doc = {"Highlighter": highlighter}
        folding = {}
        if self.fold_options:
            folding["Options"] = dict(self.fold_options)
        skips = self.skip_regions()
        if skips:
            folding["SkipRegion"] = skips
        if self.fold:
            regions = []
            for item in self.fold:
                o, c = item[0], item[1]
                region = {"OpenToken": o.upper(), "CloseToken": c.upper()}
                props = item[2] if len(item) > 2 else self.fold_props.get(o)
                if props:
                    region["Properties"] = props
                regions.append(region)
            folding["FoldRegion"] = regions
        if self.fold_tags:
            folding.setdefault("Options", {})["FoldTags"] = True
        if self.void:
            folding["VoidElements"] = self.void
        if folding:
            doc["CodeFolding"] = {"Ranges": [folding]}
        if self.pairs:
            doc["MatchingPair"] = {"Pairs": [{"OpenToken": o.lower(), "CloseToken": c.lower()}
                                             for o, c in self.pair_tokens()]}
        if skips:
            doc["CompletionProposal"] = {"SkipRegion": skips}
        return doc


def write(folder, doc_name, doc):
    text = json.dumps(doc, indent="\t", ensure_ascii=True) + "\n"
    with open(os.path.join(folder, doc_name + ".json"), "w", encoding="ascii", newline="\n") as f:
        f.write(text)
