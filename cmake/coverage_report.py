#!/usr/bin/env python3
"""Line and function coverage per folder from gcovr's JSON: each room of platform/ and each
of the program's folders on its own line. With --uncalled FOLDER, also the functions of
FOLDER that no test ran."""

import argparse
import json
import sys
from collections import defaultdict


def folder_of(path):
    parts = path.split('/')
    if parts[0] == 'platform' and len(parts) > 2:
        return '/'.join(parts[:2]) + '/'
    return parts[0] + '/' if len(parts) > 1 else '.'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('json_file')
    parser.add_argument('--uncalled', metavar='FOLDER')
    args = parser.parse_args()
    with open(args.json_file, encoding='utf-8') as stream:
        report = json.load(stream)

    totals = defaultdict(lambda: [0, 0, 0, 0])  # lines run, lines, functions run, functions
    uncalled = []
    for entry in report['files']:
        path = entry['file']
        counts = totals[folder_of(path)]
        for line in entry['lines']:
            if line.get('gcovr/noncode'):
                continue
            counts[1] += 1
            counts[0] += line['count'] > 0
        # A function's instances (templates, inline copies) count as one, run when any ran.
        functions = defaultdict(int)
        for function in entry.get('functions', []):
            functions[(function['lineno'], function['name'])] += function['execution_count']
        for (lineno, name), count in sorted(functions.items()):
            counts[3] += 1
            counts[2] += count > 0
            if args.uncalled and count == 0 and path.startswith(args.uncalled):
                uncalled.append(f'{path}:{lineno}: {name}')

    print(f'{"folder":<20} {"lines":>18} {"functions":>18}')
    whole = [0, 0, 0, 0]
    for folder in sorted(totals):
        counts = totals[folder]
        whole = [a + b for a, b in zip(whole, counts)]
        print(f'{folder:<20} {share(counts[0], counts[1]):>18} {share(counts[2], counts[3]):>18}')
    print(f'{"all":<20} {share(whole[0], whole[1]):>18} {share(whole[2], whole[3]):>18}')
    if args.uncalled:
        print(f'\nFunctions of {args.uncalled} that no test ran:')
        for line in uncalled:
            print('  ' + line)
    return 0


def share(covered, total):
    percent = 100.0 * covered / total if total else 100.0
    return f'{percent:5.1f}% {covered}/{total}'


if __name__ == '__main__':
    sys.exit(main())
