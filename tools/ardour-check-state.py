"""Reads the plug-in states an Ardour session file holds for each Tarvelo insert and
checks the given parameter values in them.

    python3 tools/ardour-check-state.py <session folder> <results file> <field> id=value...

Ardour keeps a VST3 plug-in's state in the session file (base64 of what the plug-in
returned) and an LV2 plug-in's in a state folder of the session's plugins/ folder
(a Turtle file naming the plug-in's state properties). Either way the payload is the
processor's saved parameters as XML, which is parsed here, so a value that the
plug-in did not save, or did not restore before a later save, shows up as wrong.
Findings are appended to the results file in the format tools/ardour-check.lua uses.
"""
import base64
import re
import struct
import sys
import xml.etree.ElementTree as ET

SESSION_NAME = "tarvelo-check"
LV2_URI = "urn:brindlemoor:tarvelo"
JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_memory_block(text):
    # The LV2 wrapper stores the state as a string: "<size>.<characters>", six bits
    # per character, least significant bit first.
    size, _, chars = text.partition(".")
    out = bytearray(int(size))
    bit = 0
    for ch in chars:
        value = JUCE_BASE64.index(ch)
        for b in range(6):
            if value & (1 << b) and (bit + b) // 8 < len(out):
                out[(bit + b) // 8] |= 1 << ((bit + b) % 8)
        bit += 6
    return bytes(out)


def parameters_from_blob(blob):
    # The processor's state: "VC2!", a 32-bit little-endian length, the XML text.
    start = blob.find(b"VC2!")
    if start < 0:
        raise ValueError("no saved parameters in the state")
    (length,) = struct.unpack_from("<I", blob, start + 4)
    text = blob[start + 8:start + 8 + length].rstrip(b"\0").decode("utf-8")
    root = ET.fromstring(text)
    return {p.get("id"): float(p.get("value")) for p in root.iter("PARAM")}


def lv2_parameters(session_dir, processor):
    state_dir = processor.find("lv2").get("state-dir")
    path = f"{session_dir}/plugins/{processor.get('id')}/{state_dir}/state.ttl"
    with open(path, encoding="utf-8") as f:
        turtle = f.read()
    match = re.search(r'<' + re.escape(LV2_URI) + r':StateString>\s+"([^"]+)"', turtle)
    if not match:
        raise ValueError(f"no state string in {path}")
    return parameters_from_blob(juce_memory_block(match.group(1))), state_dir


def vst3_parameters(processor):
    chunk = processor.find("vst3/chunk")
    if chunk is None or not chunk.text:
        raise ValueError("no VST3 state chunk")
    return parameters_from_blob(base64.b64decode(chunk.text.strip())), "chunk"


def main():
    session_dir, results_path, field = sys.argv[1:4]
    expected = {}
    for arg in sys.argv[4:]:
        key, _, value = arg.partition("=")
        expected[key] = float(value)

    root = ET.parse(f"{session_dir}/{SESSION_NAME}.ardour").getroot()
    rows = []
    for route in root.iter("Route"):
        for processor in route.iter("Processor"):
            if processor.get("name") != "Tarvelo":
                continue
            track = route.get("name")
            try:
                if processor.get("type") == "lv2":
                    values, where = lv2_parameters(session_dir, processor)
                else:
                    values, where = vst3_parameters(processor)
            except (OSError, ValueError, ET.ParseError) as error:
                rows.append((track, field, f"unreadable: {error}", False))
                continue
            wrong = [f"{k}={values.get(k)}" for k, v in expected.items()
                     if values.get(k) is None or abs(values[k] - v) > 1e-3]
            shown = " ".join(f"{k}={values[k]:g}" for k in expected if k in values)
            rows.append((track, field, f"{shown} ({where})" if not wrong else "wrong: " + " ".join(wrong), not wrong))

    if not rows:
        rows.append(("session", field, "no Tarvelo insert in the session file", False))
    with open(results_path, "a", encoding="utf-8") as results:
        for track, name, value, ok in rows:
            results.write(f"{track}\t{name}\t{value}\t{'ok' if ok else 'FAIL'}\n")
            if not ok:
                print(f"FAIL: {track}: {name} is {value}")
    return 0 if all(ok for *_, ok in rows) else 1


if __name__ == "__main__":
    sys.exit(main())
