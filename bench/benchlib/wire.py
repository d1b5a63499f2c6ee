"""Protocol arithmetic: the pauses of a run and the characters its exchanges put on the line."""
from pathlib import Path

from .procs import BenchError

DATA_LINES = 1788            # data lines of the embedded image, vector-table line included
BITS_PER_CHAR = 10           # 8N1: start bit, 8 data bits, stop bit

# Answer lengths of the bootloader requests (request code -> characters answered).
REQUEST_ANSWER_CHARS = {0x20: 2 * 6 + 11, 0x30: 2 * 64 + 11, 0x31: 13, 0x11: 13, 0x33: 0, 0x13: 0}
IDENTIFY = 0x81
WAKE_UP_ITEM = " ".join(["00"] * 8)


def fixed_sleeps_ms(c):
    """Pauses of a successful run: two wake-ups, the enter command, before and after finishing."""
    return 2 * c["wake_up_pause_ms"] + c["after_enter_ms"] + c["before_finish_ms"] + c["restart_ms"]


def silent_bound_ms(c):
    """Two wake-ups, then one identify that fails every attempt: each reads a frame until its time-out."""
    attempt = c["frame_size"] + c["read_timeout_base_ms"]
    return 2 * c["wake_up_pause_ms"] + c["attempts"] * attempt + (c["attempts"] - 1) * c["retry_pause_ms"]


def first_attempts(items):
    """The items of a run without retries: a retry repeats the item just sent. The two wake-up
    frames are alike by design and both count."""
    kept = []
    for item in items:
        if kept and item == kept[-1] and item != WAKE_UP_ITEM:
            continue
        kept.append(item)
    return kept


def wire_bytes(items, frame_size):
    """Characters both ways for the received items of a transcript, with the answers the protocol
    gives each: identify frames and requests are answered, data lines echoed, the rest not.
    Returns the characters and the number of data lines."""
    total, data_lines = 0, 0
    for item in items:
        if item.startswith(":"):
            total += len(item)
            kind = int(item[7:9], 16)
            if kind == 0:
                total += len(item)
                data_lines += 1
            elif kind == 5:
                total += REQUEST_ANSWER_CHARS[int(item[9:11], 16)]
        else:
            total += frame_size
            if int(item.split()[0], 16) == IDENTIFY:
                total += frame_size
    return total, data_lines


def read_transcript(path):
    return [line.strip() for line in Path(path).read_text().splitlines() if line.strip()]


def line_floor(transcript, c):
    """(characters of a run without retries, retried exchanges) of a transcript; checks the line count."""
    items = read_transcript(transcript)
    once = first_attempts(items)
    chars, lines = wire_bytes(once, c["frame_size"])
    if lines != DATA_LINES:
        raise BenchError(f"the update sent {lines} different data lines, not {DATA_LINES}")
    return chars, len(items) - len(once)


def paced_floor_s(chars, c):
    """The shortest a run can take at the line's speed: its characters plus its pauses."""
    return chars * BITS_PER_CHAR / c["baud"] + fixed_sleeps_ms(c) / 1000
