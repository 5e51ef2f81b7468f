#!/usr/bin/env python3
"""Reads "data2.txt" of a finished run on its own and checks that the tables
cr, de, id and wc and the files "temp.txt" and "abstract.txt" hold what its
lines give. Tables are read straight from their bytes, without our reader.

Usage: reference_tables_check.py FOLDER
Prints one line per output and "problems: N"; exits 1 when N is not 0.
"""
import os
import re
import struct
import sys

NUMBER = re.compile(rb'[+-]?\d*(\.\d*)?')
# ", DOI" followed by a blank, "[" or the end of the text.
DOI_LABEL = re.compile(rb', DOI(?=[ \[]|\Z)')


def read_dbf(path):
    """The records of a table as dicts of field name -> stored bytes."""
    b = open(path, 'rb').read()
    count = struct.unpack_from('<I', b, 4)[0]
    header_length, record_length = struct.unpack_from('<HH', b, 8)
    fields = []
    at = 32
    while b[at] != 0x0D:
        fields.append((b[at:at + 11].split(b'\0')[0].decode(), b[at + 16]))
        at += 32
    rows = []
    for r in range(count):
        record = b[header_length + r * record_length:header_length + (r + 1) * record_length]
        at = 1
        row = {}
        for name, width in fields:
            row[name] = record[at:at + width]
            at += width
        rows.append(row)
    return rows


def lines_of(path):
    """(tag, text) per line, as the line table holds them: the tag is columns
    1-3, the text columns 4-210 padded to 210."""
    b = open(path, 'rb').read()
    if b.endswith(b'\x1a'):
        b = b[:-1]
    if not b:
        return []
    parts = b.split(b'\r\n')
    if b.endswith(b'\r\n'):
        parts.pop()
    return [(line[:3].ljust(3), line[3:210].ljust(210)) for line in parts]


def value(text):
    """A text read as a number: leading blanks, TAB, CR, LF skipped, a sign,
    digits and one point; no digits give 0."""
    text = text.lstrip(b' \t\r\n')
    number = NUMBER.match(text).group(0)
    return float(number) if re.search(rb'\d', number) else 0.0


def cut(text, width):
    """The first width bytes; a cut that would split a UTF-8 sequence (a lead
    byte C2-DF, E0-EF or F0-F4 with its 1, 2 or 3 continuation bytes, all in
    the text) moves back to the sequence's lead byte."""
    if len(text) <= width or not 0x80 <= text[width] <= 0xBF:
        return text[:width]
    for back in (1, 2, 3):
        lead = width - back
        if lead < 0:
            break
        c = text[lead]
        if 0x80 <= c <= 0xBF:
            continue
        length = 2 if 0xC2 <= c <= 0xDF else 3 if 0xE0 <= c <= 0xEF else 4 if 0xF0 <= c <= 0xF4 else 0
        following = text[lead + 1:lead + length]
        if length > back and lead + length <= len(text) and all(0x80 <= b <= 0xBF for b in following):
            return text[:lead]
        break
    return text[:width]


def pad(text, width):
    return cut(text, width).ljust(width)


def above_blank(text):
    return len(text) > 0 and text[0] > 0x20


def journal(text):
    comma = text.find(b',')
    if comma < 0:
        return b''
    rest = text[comma + 2:]
    year = rest.split(b',', 1)[0] if text[:2] in (b'19', b'20') else b''
    result = rest[rest.find(b',') + 2:].split(b',', 1)[0] if b',' in rest else b''
    if above_blank(year):
        result = year
    result = result.rstrip(b' ')
    if value(result[-4:]) > 0:
        if value(result) > 0:
            return b'PATENT'
        result = result[:-4].rstrip(b' ')
    return result


def cited_reference_rows(lines):
    rows = []
    n = len(lines)
    at = next((i for i, (tag, _) in enumerate(lines) if tag == b'PT '), n)
    article = 1
    at += 1

    def further(at):
        """The text of the line at, unless the table ends or an article starts."""
        if at >= n or lines[at][0] == b'PT ':
            return None
        return lines[at][1].rstrip(b' ')

    def reference(at):
        text = lines[at][1].rstrip(b' ')
        at += 1
        if b'|||' in text:
            while True:
                piece = further(at)
                if piece is None:
                    break
                text += piece
                at += 1
                if not piece.endswith(b'|||'):
                    break
            text = text.replace(b'|||', b'')
        doi = b''
        if text.endswith(b', DOI'):
            piece = further(at)
            if piece is not None:
                text += b' ' + piece.lstrip(b' \t\r\n')
                at += 1
        label = DOI_LABEL.search(text)
        if label:
            text, doi = text[:label.start()], text[label.start() + 2:]
        journal_field = pad(journal(text), 40)
        if b'   ' in journal_field:
            journal_field = pad(journal_field[:journal_field.find(b'   ')], 40)
        stored = cut(text, 90)
        author = year = b''
        comma = stored.find(b',')
        if comma >= 0:
            author = stored[:comma]
            y = value(stored[comma + 2:comma + 6])
            if y > 0:
                year = str(int(y + 0.5)).encode()
        rows.append({'NR': pad(b'n%d' % article, 8), 'CR': pad(stored, 254), 'RAU': pad(author, 254),
                     'RPY': year.rjust(5), 'JOURNALCR': journal_field, 'DOI': pad(doi, 90)})
        return at

    while at < n:
        tag = lines[at][0]
        if tag == b'PT ':
            article += 1
            at += 1
        elif tag == b'CR ':
            at = reference(at)
            while at < n and lines[at][0] == b'   ':
                at = reference(at)
        else:
            at += 1
    return rows


def articles(lines):
    """Per article: DE, ID, WC (254 characters) and AB as the passes join them;
    an article start line that is the table's last line starts none."""
    n = len(lines)
    at = next((i for i, (tag, _) in enumerate(lines) if tag[:2] == b'PT' or tag[1:3] == b'PT'), n) + 1
    found = []
    if at >= n:
        return found
    current = {}
    found.append(current)
    while at < n:
        tag, text = lines[at]
        if tag == b'PT ':
            at += 1
            if at >= n:
                break
            current = {}
            found.append(current)
        elif tag in (b'DE ', b'ID ', b'WC ', b'AB '):
            joined = text
            at += 1
            while at < n and lines[at][0] == b'   ':
                joined = joined.rstrip(b' ')
                # A piece the normaliser broke off: the next line's text
                # takes the place of its marker.
                joined = joined[:-3] if joined.endswith(b'|||') else joined + b' '
                joined += lines[at][1]
                at += 1
            current[tag[:2].decode()] = joined
        else:
            at += 1
    return found


def list_split(field):
    if not above_blank(field.rstrip(b' ')):
        return []
    if b';' not in field:
        return [field.rstrip(b' ')]
    values = []
    rest = field
    while b';' in rest:
        split = rest.find(b';')
        values.append(rest[:split])
        rest = rest[split + 2:]
    if above_blank(rest.rstrip(b' ')):
        values.append(rest)
    return values


def compare(name, got, expected):
    problems = abs(len(got) - len(expected))
    for k, (g, e) in enumerate(zip(got, expected)):
        for field in e:
            if g[field] != e[field]:
                problems += 1
                if problems <= 10:
                    print('%s row %d %s: %r, expected %r' % (name, k + 1, field, g[field], e[field]))
    print('%s: %d rows, %d expected' % (name, len(got), len(expected)))
    return problems


def main(folder):
    os.chdir(folder)
    lines = lines_of('data2.txt')
    problems = compare('cr', read_dbf('cr.dbf'), cited_reference_rows(lines))
    found = articles(lines)
    tables = (('de', 'DE', 'AU', 'AUNR', 80), ('id', 'ID', 'AU', 'AUNR', 80), ('wc', 'WC', 'WC', 'WCNR', 60))
    for table, source, value_field, position_field, width in tables:
        expected = []
        for k, article in enumerate(found):
            for p, v in enumerate(list_split(pad(article.get(source, b''), 254))):
                expected.append({'NR': pad(b'n%d' % (k + 1), 8), value_field: pad(v, width),
                                 position_field: str(p + 1).encode().rjust(4)})
        problems += compare(table, read_dbf(table + '.dbf'), expected)
    abstracts = []
    for k, article in enumerate(found):
        text = article.get('AB', b'').rstrip(b' ')
        if above_blank(text):
            abstracts.append(pad(b'n%d' % (k + 1), 8) + b'| ' + text)
    temp = open('temp.txt', 'rb').read()
    abstract = open('abstract.txt', 'rb').read()
    problems += temp != b''.join(b'\r\n' + line for line in abstracts)
    problems += abstract != b'\r\n'.join(abstracts)
    print('abstract.txt: %d bytes, %d lines expected, %s' %
          (len(abstract), len(abstracts), 'equal' if abstract == b'\r\n'.join(abstracts) else 'different'))
    print('problems: %d' % problems)
    return problems


if __name__ == '__main__':
    sys.exit(1 if main(sys.argv[1]) else 0)
