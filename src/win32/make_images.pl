#!/usr/bin/perl
# Writes the program's icon and its two cursors (ICO/CUR files) into the folder given as the first
# argument. Drawn as text so that the pictures can be reviewed and changed in a text editor; the
# link pointer's picture comes from the header given as the second argument.
use strict;
use warnings;

my ($out, $link_cursor) = @ARGV;
die "usage: make_images.pl OUTPUT_FOLDER LINK_CURSOR_HEADER\n" unless defined $link_cursor;

# A monochrome 32 x 32 cursor: '.' transparent, 'B' black, 'W' white.
sub cursor_file {
    my ($rows, $hot_x, $hot_y) = @_;
    my @rows = @$rows;
    push @rows, '.' x 32 while @rows < 32;
    my ($xor, $and) = ('', '');
    for my $y (reverse 0 .. 31) {    # bottom-up rows
        my $line = sprintf('%-32s', $rows[$y]);
        $line =~ tr/ /./;
        my ($xbits, $abits) = ('', '');
        for my $c (split //, substr($line, 0, 32)) {
            $xbits .= $c eq 'W' ? '1' : '0';
            $abits .= $c eq '.' ? '1' : '0';
        }
        $xor .= pack('B32', $xbits);
        $and .= pack('B32', $abits);
    }
    my $header = pack('VVVvvVVVVVV', 40, 32, 64, 1, 1, 0, length($xor) + length($and), 0, 0, 2, 0);
    my $palette = pack('C8', 0, 0, 0, 0, 255, 255, 255, 0);
    my $image = $header . $palette . $xor . $and;
    return pack('vvv', 0, 2, 1) . pack('CCCCvvVV', 32, 32, 2, 0, $hot_x, $hot_y, length($image), 22)
        . $image;
}

# A 32 x 32 true-colour icon from a function (x, y) -> [r, g, b, a].
sub icon_file {
    my ($pixel) = @_;
    my $bits = '';
    for my $y (reverse 0 .. 31) {
        for my $x (0 .. 31) {
            my ($r, $g, $b, $a) = @{ $pixel->($x, $y) };
            $bits .= pack('CCCC', $b, $g, $r, $a);
        }
    }
    my $mask = pack('C', 0) x (4 * 32);    # the alpha channel decides; the mask stays clear
    my $header = pack('VVVvvVVVVVV', 40, 32, 64, 1, 32, 0, length($bits) + length($mask), 0, 0, 0, 0);
    my $image = $header . $bits . $mask;
    return pack('vvv', 0, 1, 1) . pack('CCCCvvVV', 32, 32, 0, 0, 1, 32, length($image), 22) . $image;
}

sub write_file {
    my ($name, $data) = @_;
    open(my $fh, '>:raw', "$out/$name") or die "$out/$name: $!\n";
    print $fh $data;
    close($fh) or die "$out/$name: $!\n";
}

# Over the saver the pointer must not show: every pixel transparent.
write_file('invisible.cur', cursor_file([], 0, 0));

# The link pointer is the picture the Qt build shows too: its rows and hot spot are read from the
# C++ header that holds them.
my @hand;
my %hot;
open(my $header, '<', $link_cursor) or die "$link_cursor: $!\n";
while (my $line = <$header>) {
    push @hand, $1 if $line =~ /^\s*"([.BW]{32})",/;
    $hot{$1} = $2 if $line =~ /kLinkCursorHotSpot([XY])\s*=\s*(\d+)\s*;/;
}
close($header);
die "$link_cursor: expected 32 rows of 32 pixels, found " . scalar(@hand) . "\n" if @hand != 32;
die "$link_cursor: no hot spot\n" unless defined $hot{X} && defined $hot{Y};
write_file('hand.cur', cursor_file(\@hand, $hot{X}, $hot{Y}));

# The icon: a monitor whose picture darkens from its edges inwards, as the saver's burn marks do.
write_file('vorel.ico', icon_file(sub {
    my ($x, $y) = @_;
    return [0, 0, 0, 0] if $y > 29 || ($y >= 26 && ($x < 10 || $x > 21));
    return [70, 70, 80, 255] if $y >= 26;                        # the stand
    return [40, 40, 48, 255] if $x < 1 || $x > 30 || $y < 1 || $y > 24;    # the frame
    return [90, 90, 100, 255] if $x < 3 || $x > 28 || $y < 3 || $y > 22;
    my $edge = (sort { $a <=> $b } ($x - 3, 28 - $x, $y - 3, 22 - $y))[0];
    my $keep = $edge >= 6 ? 1 : 0.35 + 0.65 * $edge / 6;
    my ($r, $g, $b) = $y < 13 ? (110, 170, 235) : (90, 170, 80);    # sky over a field
    return [int($r * $keep), int($g * $keep), int($b * $keep), 255];
}));
