#!/bin/sh
# speak_words.sh FOLDER: the 44 words of the spoken moves, read by espeak-ng's Mandarin pinyin
# voice (its character dictionary lacks several of these characters, so it is given pinyin; the
# rook is read "ju" in xiangqi). Each word is cut to its sound and written as 16-bit mono PCM at
# 22050 Hz, like the event sounds, since a spoken move joins words under the first one's format.
set -eu
folder=$1
mkdir -p "$folder"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
say() { # file pinyin
    espeak-ng -v cmn-latn-pinyin -s 150 -w "$scratch/raw.wav" "$2"
    sox "$scratch/raw.wav" -b 16 -c 1 -r 22050 -e signed-integer "$folder/$1" silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse
}
numbers="yi1 er4 san1 si4 wu3 liu4 qi1 ba1 jiu3"
# Red: 帅 仕 相 马 车 炮 兵; black: 将 士 象 马 车 炮 卒.
set -- k shuai4 a shi4 b xiang4 n ma3 r ju1 c pao4 p bing1
while [ $# -gt 0 ]; do say "r$1.wav" "$2"; shift 2; done
set -- k jiang4 a shi4 b xiang4 n ma3 r ju1 c pao4 p zu2
while [ $# -gt 0 ]; do say "b$1.wav" "$2"; shift 2; done
n=1
for word in $numbers; do
    say "r$n.wav" "$word"
    say "b$n.wav" "$word"
    n=$((n + 1))
done
# 前 中 后 进 退 平: front, middle, back, advance, retreat, across.
set -- df qian2 dm zhong1 db hou4 da jin4 dr tui4 dt ping2
while [ $# -gt 0 ]; do
    say "r$1.wav" "$2"
    say "b$1.wav" "$2"
    shift 2
done
