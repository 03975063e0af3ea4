"""Pictures with a composition of their own: window backgrounds that carry their labels, game
tables, cards, badges, cars, stages and animation strips."""
import math
import random

from . import canvas, icons, pools, widgets as W, palette as P

BLUE = (58, 142, 255)


# --- small pieces -------------------------------------------------------------------------
def remove_overlay(pic):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 6, fill=(10, 6, 18), alpha=140)
    icons.draw(pic, "close", (w / 2 - 12, h / 2 - 12, w / 2 + 12, h / 2 + 12), P.WHITE, width=2.5)


def round_badge(pic, state, word, colour):
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    # Deep enough that the white word reads on the lightest part of the ball in every state.
    c = P.for_state(P.deepened_under(P.WHITE, colour, 5.2), state)
    while P.contrast(P.WHITE, P.shift_lightness(c, 0.1)) < 4.8:
        c = P.shift_lightness(c, -0.02)
    if state == "hover":
        pic.glow((0, 0, w, h), colour, alpha=120)
    pic.ellipse((4, 4 + pic.dy, w - 4, h - 4 + pic.dy), top=P.shift_lightness(c, 0.1), bottom=P.shift_lightness(c, -0.08))
    pic.ellipse((4, 4 + pic.dy, w - 4, h - 4 + pic.dy), outline=P.GOLD, width=2)
    pic.text((0, 0, w, h), word, P.WHITE, max(12, int(h * 0.28)))


def bet_face(pic, state, word, colour):
    """The odd or even side of the dice table: a tall card with its big word."""
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    c = P.for_state(colour, state)
    pic.rect((2, 2, w - 2, h - 2), 12, top=P.shift_lightness(c, 0.06), bottom=P.shift_lightness(c, -0.18), alpha=225)
    pic.rect((2, 2, w - 2, h - 2), 12, outline=P.GOLD if state != "normal" else P.shift_lightness(c, 0.2), width=2)
    pic.highlight((2, 2, w - 2, h - 2), 12)
    pic.ellipse((w / 2 - 60, h * 0.62 - 60 + pic.dy, w / 2 + 60, h * 0.62 + 60 + pic.dy), fill=P.WHITE, alpha=40)
    pic.text((0, h * 0.62 - 60, w, h * 0.62 + 60), word, P.WHITE, 88)
    # The side's bettor count and stake are written in dark ink between this card and the same
    # picture as its button above: windows through both onto the light plates of the table behind.
    for top in BET_FIGURE_ROWS:
        pic.cut((BET_FIGURE_LEFT, top, w - 4, top + 26), 4)


# Where the dice table writes a side's figures on its card (card coordinates): two rows of 20 px
# from x = 49, with a margin round them. The side's background lies 12 px left and 7 px above the card.
BET_FIGURE_LEFT = 44
BET_FIGURE_ROWS = (37, 92)


def bet_table(pic, state, ctx):
    """Behind a side's card: the dark table, with the light plates its figures are read on."""
    W.surface(pic, "glass", 14)
    for top, label in zip(BET_FIGURE_ROWS, ("押注人数", "押注金额")):
        box = (BET_FIGURE_LEFT + 12, top + 7, pic.w - 16, top + 33)
        pic.rect(box, 4, fill=P.LIGHT)
        pic.text((box[0], box[1], box[2] - 6, box[3]), label, P.TEXT_DARK_2, 12, align="right")


def bet_glow(pic, colour):
    w, h = pic.w, pic.h
    for i, a in enumerate((60, 120, 220)):
        k = 6 - i * 2
        pic.rect((k, k, w - k, h - k), 12, outline=colour, width=2, outline_alpha=a)


def stack_button(pic, state):
    """A card stack of nine points, the place a viewer bets on."""
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    fill = {"normal": 0, "hover": 40, "pressed": 70}.get(state, 0)
    if fill:
        pic.rect((1, 1, w - 1, h - 1), 10, fill=P.GOLD, alpha=fill)
    pic.rect((1, 1, w - 1, h - 1), 10, outline=P.GOLD if state != "normal" else P.QUIET_LABEL, width=2,
             outline_alpha=255 if state != "normal" else 110)


def banner(pic, char, colour):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 4, fill=(40, 16, 44))
    pic.rect((0, h - 3, w, h), 0, fill=P.GOLD)
    pic.glow((w - h * 1.2, 10, w - 10, h - 10), colour, alpha=160)
    pic.emoji((w - h * 1.05, 20, w - h * 0.2, h - 20), char)


def game_tile(pic, state, char, word):
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    top, bottom = P.for_state(P.shift_lightness(P.PANEL, 0.1), state), P.for_state(P.PANEL, state)
    if state != "normal":
        top, bottom = P.for_state(P.ROLES["second"][0], state), P.for_state(P.ROLES["second"][1], state)
    pic.rect((1, 1, w - 1, h - 1), 10, top=top, bottom=bottom)
    pic.highlight((1, 1, w - 1, h - 1), 10)
    pic.glow((10, 6, w - 10, h - 34), P.GOLD, alpha=70)
    pic.emoji((18, 12 + pic.dy, w - 18, h - 38 + pic.dy), char)
    pic.text((0, h - 32, w, h - 6), word, P.WHITE, 15)


def face(pic, n):
    w, h = pic.w, pic.h
    if 3000 <= n < 3100:
        word = pools.WORDS[(n - 3000) % len(pools.WORDS)]
        # A word sticker: each hue deep enough for its white word.
        hue = P.deepened_under(P.WHITE, [P.MAIN_FROM, P.SECOND, BLUE, P.GOOD, P.WARNING][n % 5], 5.2)
        pic.rect((0, 0, w, h), 6, fill=hue)
        pic.highlight((0, 0, w, h), 6)
        t, s = canvas.fit_label(word, w - 10, h - 6, factor=0.62)
        pic.text((0, 0, w, h), t, P.WHITE, s)
        return
    if n < 1000:
        char = pools.SMALL_FACES[n % len(pools.SMALL_FACES)]
    elif False:
        pass
    elif n < 2000:
        char = pools.ANIMAL_FACES[(n - 1000) % len(pools.ANIMAL_FACES)]
    elif n < 3000:
        char = pools.MONSTER_FACES[(n - 2000) % len(pools.MONSTER_FACES)]
    elif n < 5000:
        char = pools.GESTURES[(n - 4000) % len(pools.GESTURES)]
    else:
        char = pools.NATURE[(n - 5000) % len(pools.NATURE)]
    W.tile(pic, char, FACE_TILE, fill=0.7, radius=5)


FACE_TILE = P.shift_lightness(P.PANEL, 0.07)
SUITS = [("♠", P.TEXT_DARK), ("♥", (214, 31, 60)), ("♣", P.TEXT_DARK), ("♦", (214, 31, 60))]
RANKS = ["A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"]


def playing_card(pic, n):
    w, h = pic.w, pic.h
    pic.shadow((1, 1, w - 1, h - 2), 6, blur=1.5, alpha=90, offset=1)
    if n is None:  # the back
        pic.rect((1, 1, w - 1, h - 2), 6, fill=P.WHITE)
        pic.rect((5, 5, w - 5, h - 6), 4, fill=P.SECOND)
        pic.ellipse((w / 2 - 11, h / 2 - 11, w / 2 + 11, h / 2 + 11), fill=P.GOLD)
        pic.text((0, 0, w, h), "澜", P.GOLD_LABEL, 14)
        return
    pic.rect((1, 1, w - 1, h - 2), 6, fill=P.WHITE, outline=P.LIGHT_BORDER, width=1)
    if n >= 52:
        colour = (214, 31, 60) if n == 53 else P.TEXT_DARK
        pic.text((5, 4, 20, 60), "", colour, 12)
        for i, ch in enumerate("JOKER"):
            pic.text((4, 5 + i * 12, 16, 17 + i * 12), ch, colour, 10)
        pic.emoji((w * 0.25, h * 0.3, w * 0.9, h * 0.85), "🤡" if n != 53 else "👑")
        return
    suit, colour = SUITS[(n // 13) % 4]
    rank = RANKS[n % 13]
    pic.text((4, 3, 24, 21), rank, colour, 15, align="left")
    pic.text((4, 19, 20, 33), suit, colour, 13, align="left")
    pic.text((w - 24, h - 23, w - 4, h - 5), rank, colour, 15, align="right")
    pic.text((0, 0, w, h), suit, colour, 40)


def collect_card(pic, n):
    w, h = pic.w, pic.h
    # Each hue deep enough for the card's white number.
    hue = P.deepened_under(P.WHITE, [P.SECOND, BLUE, P.GOOD, P.WARNING, P.MAIN_FROM][n % 5], 5.2)
    pic.rect((0, 0, w, h), 4, fill=hue)
    pic.rect((3, h - 3, w - 3, h - 1), 1, fill=P.GOLD)
    pic.emoji((w * 0.13, w * 0.13, w * 0.87, h - h * 0.27), pools.COLLECTIBLES[(n - 1) % len(pools.COLLECTIBLES)])
    size = max(10, int(round(h * 0.1)))
    pic.text((0, h - size - 8, w, h - 2), "No.%d" % n, P.WHITE, size)


def car(pic, n, big):
    w, h = pic.w, pic.h
    hue = [P.SECOND, BLUE, P.MAIN_FROM, P.GOOD, P.WARNING, (0, 190, 200)][n % 6]
    pic.rect((0, 0, w, h), 6, fill=P.shift_lightness(hue, -0.3))
    pic.glow((w * 0.15, h * 0.15, w * 0.85, h * 0.9), hue, alpha=150)
    pic.ellipse((w * 0.15, h * 0.74, w * 0.85, h * 0.86), fill=(0, 0, 0), alpha=90)
    char = pools.VEHICLES[(n - 1) % len(pools.VEHICLES)]
    pic.emoji((w * 0.14, h * 0.12, w * 0.86, h * 0.84), char)
    stars = 1 + (n - 1) // 8
    for i in range(min(stars, 5)):
        x = 8 + i * 13
        icons.draw(pic, "star_filled", (x, 6, x + 12, 18), P.GOLD)


def stage(pic, n):
    """A room skin: the evening stage in a hue of its own, with soft lights."""
    w, h = pic.w, pic.h
    hues = [(26, 18, 38), (14, 24, 44), (36, 14, 30), (10, 30, 34), (34, 24, 12), (22, 12, 44)]
    top = hues[n % len(hues)]
    bottom = P.shift_lightness(top, 0.08)
    # A gentle vertical gradient only: the room's panels lie over it and each skin keeps one hue.
    pic.rect((0, 0, w, h), 0, top=top, bottom=bottom)


def anchor_level(pic, n):
    W.shield(pic, n, 60, family=False)


def user_level(pic, n):
    w, h = pic.w, pic.h
    if n is None:
        pic.rect((0, 0, w, h), 5, top=P.ROLES["main"][0], bottom=P.ROLES["main"][1])
        pic.text((0, 0, w, h), "NEW", P.WHITE, 12)
        return
    colour = W.shield(pic, n, 60, text=False)
    label = P.GOLD_LABEL if colour == P.GOLD else P.WHITE
    icons.draw(pic, "star_filled", (2, 3, h - 3, h - 3), label)
    pic.text((h - 4, -0.5, w - 1, h), "%d" % n, label, 13)


def family_icon(pic, n, disabled):
    W.shield(pic, n, 30, family=True)


FAMILY_TITLES = ["成员", "族长", "副族长", "长老", "护法", "堂主", "精英", "骨干", "新秀", "元老", "荣誉"]


def family_title(pic, n):
    w, h = pic.w, pic.h
    colour = [P.QUIET_LABEL, P.GOLD, P.WARNING, P.SECOND, BLUE, P.GOOD][min(n, 5)] if n else (120, 110, 140)
    pic.rect((0, 0, w, h), h / 2.0, fill=colour)
    label = P.GOLD_LABEL if colour in (P.GOLD, P.WARNING, P.QUIET_LABEL) else P.WHITE
    t, s = canvas.fit_label(FAMILY_TITLES[n % len(FAMILY_TITLES)], w - 4, h, factor=0.7)
    pic.text((0, 0, w, h), t, label, s)


def robot_level(pic, n):
    w, h = pic.w, pic.h
    colour = [(150, 150, 160), P.GOOD, BLUE, P.SECOND, P.GOLD, P.BAD][min(5, (n - 1) // 3)]
    pic.ellipse((0.5, 0.5, w - 0.5, h - 0.5), top=P.shift_lightness(colour, 0.08), bottom=P.shift_lightness(colour, -0.08))
    pic.text((0, 0, w, h), str(n), P.GOLD_LABEL if colour == P.GOLD else P.WHITE, 12)


def halo(pic):
    """A gold ring round the level badge it is drawn over."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 2, outline=P.GOLD, width=3)


def place_badge(pic, n):
    w, h = pic.w, pic.h
    colour = {1: P.GOLD, 2: (200, 205, 215), 3: (214, 140, 80)}.get(n, P.PANEL_BORDER)
    pic.rect((2, 1, w - 2, h - 1), 6, top=P.shift_lightness(colour, 0.08), bottom=P.shift_lightness(colour, -0.08))
    pic.highlight((2, 1, w - 2, h - 1), 6)
    label = P.GOLD_LABEL if n <= 3 else P.WHITE
    word = str(n)
    pic.text((0, 0, w, h), word, label, 14 if n < 100 else 11)


def big_digit(pic, n):
    """A count-down digit on a round badge; each digit its own colour."""
    w, h = pic.w, pic.h
    colour = [P.BAD, P.MAIN_FROM, P.WARNING, P.GOOD, BLUE, P.SECOND, (0, 170, 190), (214, 90, 40), (150, 60, 200),
              (40, 140, 90)][n % 10]
    pic.rect((2, 2, w - 2, h - 2), 18, top=P.shift_lightness(colour, 0.1), bottom=P.shift_lightness(colour, -0.1))
    pic.rect((2, 2, w - 2, h - 2), 18, outline=P.WHITE, width=3)
    pic.text((0, 0, w, h), str(n), P.WHITE, int(h * 0.7))


def die_face(pic, n):
    w, h = pic.w, pic.h
    pic.rect((1, 1, w - 1, h - 1), 6, fill=P.WHITE, outline=P.LIGHT_BORDER)
    spots = {1: [(0.5, 0.5)], 2: [(0.28, 0.28), (0.72, 0.72)], 3: [(0.25, 0.25), (0.5, 0.5), (0.75, 0.75)],
             4: [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)],
             5: [(0.26, 0.26), (0.74, 0.26), (0.5, 0.5), (0.26, 0.74), (0.74, 0.74)],
             6: [(0.28, 0.24), (0.72, 0.24), (0.28, 0.5), (0.72, 0.5), (0.28, 0.76), (0.72, 0.76)]}[n]
    r = w * (0.12 if n == 1 else 0.085)
    for x, y in spots:
        pic.ellipse((x * w - r, y * h - r, x * w + r, y * h + r), fill=(214, 31, 60) if n in (1, 4) else P.TEXT_DARK)


def live_mark(pic, word, colour=P.MAIN_FROM):
    """An anchor cell's state mark: a flat plate with its word."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 6, fill=colour)
    pic.highlight((0, 0, w, h), 6)
    t, s = canvas.fit_label(word, w - 6, h, factor=0.4)
    pic.text((0, 0, w, h), t, P.WHITE, s)


def win_stars(pic, n):
    w, h = pic.w, pic.h
    for i in range(3):
        y = 6 + i * (h - 12) / 3.0
        box = (w / 2 - 13, y, w / 2 + 13, y + 26)
        icons.draw(pic, "star_filled" if i < n else "star", box, P.GOLD if i < n else P.QUIET_LABEL)


# --- backgrounds that carry their labels -------------------------------------------------
def _title(pic, text, height, light=True):
    pic.rect((0, 0, pic.w, height), 0, left=P.MAIN_FROM, right=P.SECOND)
    pic.text((16, 0, pic.w, height), text, P.WHITE, 15, align="left")


def hall_caption(pic, state, ctx):
    """The hall's caption band: stage, the product name at the left."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(34, 22, 52), bottom=P.STAGE_TOP)
    pic.rect((0, h - 1, w, h), 0, fill=P.PANEL_BORDER)
    pic.ellipse((10, 8, 34, 32), top=P.MAIN_FROM, bottom=P.MAIN_TO)
    pic.text((10, 8, 34, 32), "澜", P.WHITE, 14)
    pic.text((42, 0, 200, h), "澜果游戏平台", P.WHITE, 17, align="left")


def login_background(pic, state, ctx):
    """The whole login dialog: a stage header and a light form below it."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=P.LIGHT)
    pic.rect((0, 0, w, 150), 0, top=(48, 24, 74), bottom=(30, 18, 46))
    rnd = random.Random(7)
    for i in range(5):
        x, y, r = rnd.randint(0, w), rnd.randint(0, 150), rnd.randint(40, 90)
        pic.glow((x - r, y - r, x + r, y + r), [P.MAIN_FROM, P.SECOND, P.GOLD][i % 3], alpha=60)
    pic.ellipse((w / 2 - 28, 36, w / 2 + 28, 92), top=P.MAIN_FROM, bottom=P.MAIN_TO)
    pic.highlight((w / 2 - 28, 36, w / 2 + 28, 92), 28)
    pic.text((w / 2 - 28, 36, w / 2 + 28, 92), "澜", P.WHITE, 30)
    pic.text((0, 98, w, 128), "澜果游戏平台", P.WHITE, 18)
    pic.rect((0, 150, w, h), 0, outline=P.LIGHT_BORDER, width=1)
    # The forgotten-password link's mid-tone colour (0x96797E) reaches 4.5:1 only on black: its chip.
    pic.rect((246, 247, 314, 271), 12, fill=(0, 0, 0))


def quit_background(pic, state, ctx):
    """The quit dialog as one card: title, the question and the words of both options (the
    radio pictures carry no words; the words sit right of the marks at 45/195, 140)."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=P.LIGHT)
    pic.rect((0, 0, w, 68), 0, top=(48, 24, 74), bottom=(30, 18, 46))
    pic.text((18, 0, w, 40), "关闭提示", P.WHITE, 16, align="left")
    pic.text((0, 84, w, 116), "您要退出程序，还是切换到另一个账号？", P.TEXT_DARK, 14)
    pic.text((45 + 24, 140, 45 + 96, 164), "切换账号", P.TEXT_DARK, 14, align="left")
    pic.text((195 + 24, 140, 195 + 96, 164), "退出程序", P.TEXT_DARK, 14, align="left")
    pic.rect((24, 200, w - 24, 201), 0, fill=P.LIGHT_BORDER)


def sysset_background(pic, state, ctx):
    """The system settings card: the words of the three switches beside their marks."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=P.LIGHT)
    pic.rect((0, 0, w, 70), 0, top=(48, 24, 74), bottom=(30, 18, 46))
    pic.text((18, 0, w, 40), "系统设置", P.WHITE, 16, align="left")
    pic.text((35, 88, w, 112), "登录", P.TEXT_DARK_2, 13, align="left")
    pic.text((35 + 24, 123, 35 + 105 + 120, 147), "自动登录", P.TEXT_DARK, 14, align="left")
    pic.text((35 + 24, 168, 35 + 150 + 120, 192), "关闭主窗口时不再询问", P.TEXT_DARK, 14, align="left")
    pic.rect((24, 222, w - 24, 223), 0, fill=P.LIGHT_BORDER)
    pic.text((35, 250, w, 274), "快捷键", P.TEXT_DARK_2, 13, align="left")
    pic.text((35 + 24, 286, 35 + 150 + 120, 310), "老板键 Alt+Q 隐藏窗口", P.TEXT_DARK, 14, align="left")


def settings_menu_background(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 4, top=(46, 33, 66), bottom=P.PANEL)
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 4, outline=P.PANEL_BORDER, width=1)
    for y in (41, 82):
        pic.rect((8, y, w - 8, y + 1), 0, fill=P.PANEL_BORDER)


def light_card(title=None, title_height=40):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((0, 0, w, h), 0, fill=P.LIGHT)
        pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 0, outline=P.LIGHT_BORDER, width=1)
        if title:
            pic.rect((0, 0, w, title_height), 0, top=(48, 24, 74), bottom=(30, 18, 46))
            pic.text((18, 0, w, min(title_height, 40)), title, P.WHITE, 16, align="left")
    return draw


def person_info(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=P.WHITE, bottom=P.LIGHT)
    pic.rect((0, 100, w, h), 0, fill=(243, 238, 250))
    pic.rect((0, h - 1, w, h), 0, fill=P.LIGHT_BORDER)
    pic.rect((w - 1, 0, w, h), 0, fill=P.LIGHT_BORDER)


def sign_in_back(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 2, w, h - 2), (h - 4) / 2.0, fill=P.WHITE, alpha=16)
    for x in (w / 3.0, 2 * w / 3.0):
        pic.rect((x, 8, x + 1, h - 8), 0, fill=P.QUIET_LABEL, alpha=70)


def notice_bar(pic, state, ctx):
    """The hall's scrolling notice strip: a light pill (the Part's text is black)."""
    w, h = pic.w, pic.h
    pic.shadow((4, 3, w - 4, h - 5), (h - 8) / 2.0, blur=2, alpha=80)
    pic.rect((4, 3, w - 4, h - 5), (h - 8) / 2.0, fill=P.LIGHT, outline=P.LIGHT_BORDER)
    pic.ellipse((12, h / 2 - 11, 34, h / 2 + 11), top=P.MAIN_FROM, bottom=P.MAIN_TO)
    icons.draw(pic, "volume", (15, h / 2 - 8, 31, h / 2 + 8), P.WHITE)


def tip_card(pic, state, ctx):
    """A tip the hall fills with dark text: a light card with a soft shadow."""
    w, h = pic.w, pic.h
    pic.shadow((3, 2, w - 3, h - 5), 8, blur=2, alpha=90)
    pic.rect((3, 2, w - 3, h - 5), 8, fill=P.LIGHT, outline=P.LIGHT_BORDER)
    pic.rect((3, 2, 9, h - 5), 3, fill=P.WARNING)


def password_frame(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 4, fill=P.WHITE, outline=P.LIGHT_BORDER, width=1)


def input_frame(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 4, fill=P.WHITE, outline=P.LIGHT_BORDER, width=1)


def dark_input(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 4, fill=(16, 10, 26), alpha=200, outline=P.PANEL_BORDER, width=1)


def game_box(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=P.STAGE_TOP, bottom=P.STAGE_BOTTOM)
    pic.text((300, 40, w - 20, 70), "游戏盒", P.WHITE, 18, align="left")
    pic.text((300, 78, w - 20, 100), "选一款游戏，马上开玩", P.QUIET_LABEL, 13, align="left")


def card_game_fields(pic, state, ctx):
    """The card-game dialog below its caption: the stage with the words before the two fields'
    numbers (base bet, least beans, players; the dialog writes the numbers from x 140 and x 420),
    and each field's name above its start button."""
    w, h = pic.w, pic.h
    W.surface(pic, "stage", 0, 0, False)
    top = 150  # the picture starts below the dialog's caption
    rows = {140: (169, 191, 213), 420: (165, 189, 211)}
    for x, ys in rows.items():
        for word, y in zip(("底注", "最低游戏豆", "在线人数"), ys):
            pic.text((x - 120, y - top, x - 8, y - top + 20), word, P.QUIET_LABEL, 14, align="right")
    for word, left in (("新手场", 110), ("高级场", 388)):
        pic.text((left, 84, left + 114, 96), word, P.WHITE, 12)


AVATAR = (124, 92, 255)


def avatar(pic, state, ctx):
    """A neutral silhouette on a violet tile (round corners; the tile's fill stays plain around it)."""
    w, h = pic.w, pic.h
    s = min(w, h)
    pic.rect((0, 0, w, h), min(6, s / 5.0), fill=AVATAR)
    c = w / 2.0
    k = s * 0.14
    pic.ellipse((c - k, h * 0.24, c + k, h * 0.24 + 2 * k), fill=(226, 218, 255))
    pic.rect((c - s * 0.24, h * 0.56, c + s * 0.24, h * 0.76), s * 0.1, fill=(226, 218, 255))


square_avatar = avatar


def anchor_tile(pic, state, ctx):
    """An anchor's tile until the real picture loads: a gradient with a camera mark."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(120, 70, 200), bottom=(230, 70, 120))
    pic.glow((w * 0.2, h * 0.1, w * 0.8, h * 0.9), P.WHITE, alpha=50)
    s = min(w, h) * 0.3
    icons.draw(pic, "camera", (w / 2 - s / 2, h / 2 - s / 2, w / 2 + s / 2, h / 2 + s / 2), P.WHITE)


def featured_strip(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(70, 40, 140), bottom=(200, 60, 110))
    rnd = random.Random(3)
    for i in range(6):
        x, y, r = rnd.randint(0, w), rnd.randint(0, h), rnd.randint(40, 110)
        pic.glow((x - r, y - r, x + r, y + r), [P.GOLD, P.WHITE, P.SECOND][i % 3], alpha=50)
    pic.text((0, h / 2 - 40, w, h / 2), "精彩直播", P.WHITE, 28)
    pic.text((0, h / 2 + 4, w, h / 2 + 30), "推荐主播即将上线", P.WHITE, 15)


def lobby_frame(pic, state):
    """An anchor tile's frame: a thin white edge; on hover the tile lightens under an accent ring,
    pressed a gold one."""
    w, h = pic.w, pic.h
    if state == "normal":
        pic.rect((0, 0, w, h), 0, outline=P.WHITE, width=1, outline_alpha=200)
        return
    pic.rect((0, 0, w, h), 0, fill=P.WHITE, alpha=36 if state == "hover" else 20)
    pic.rect((0, 0, w, h), 0, outline=P.SECOND if state == "hover" else P.GOLD, width=3)


def scroll_part(kind):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if kind == "track":
            pic.rect((w / 2 - 2, 0, w / 2 + 2, h), 2, fill=P.PANEL_BORDER, alpha=160)
        elif kind == "thumb":
            c = {"normal": P.QUIET_LABEL, "hover": P.WHITE, "pressed": P.SECOND}[state]
            pic.rect((w / 2 - 3, 1, w / 2 + 3, h - 1), 3, fill=c, alpha=200)
        else:
            c = {"normal": P.QUIET_LABEL, "hover": P.WHITE, "pressed": P.SECOND}[state]
            icons.draw(pic, "tri_up" if kind == "up" else "tri_down", (0, 0, w, h), c)
    return draw


def progress_piece(kind):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if kind == "bg":
            pic.rect((0, 0, w, h), h / 2.0, fill=(16, 10, 26))
        else:
            pic.rect((0, 0, w, h), 0 if kind == "middle" else h / 2.0, fill=P.GOLD)
    return draw


def headed_card(pic, surface, title, height=44, radius=10, left=P.MAIN_FROM, right=P.SECOND, message=None,
                message_y=70, title_colour=P.WHITE):
    """A pop-up card with a coloured header band carrying its title, and an optional line below."""
    w = pic.w
    radius = min(radius, 6)
    W.surface(pic, surface, radius)
    pic.rect((0, 0, w, height), radius, fill=left)
    pic.rect((0, height - radius - 4, w, height), 0, fill=left)
    pic.text((18, 0, w - 50, height), title, title_colour, 17 if height >= 44 else 16, align="left")
    if message:
        pic.text((0, message_y, w, message_y + 30), message, P.TEXT_DARK if surface == "light" else P.WHITE, 15)


def live_setting(pic):
    """The live-start panel: each row's name left of its controls (device lines from x 110 at y 64
    and 102, quality at 138, frame rate at 165)."""
    W.surface(pic, "panel", 10)
    pic.text((16, 14, pic.w - 16, 44), "直播设置", P.WHITE, 16, align="left")
    for top, label in ((64, "摄像头"), (102, "麦克风"), (138, "画质"), (165, "帧率")):
        pic.text((16, top - 2, 104, top + 22), label, P.QUIET_LABEL, 14, align="left")


def anchor_numbers(pic):
    """The anchor card's statistics: the card's six numbers stand in two columns (x 70-170 popularity,
    195-295 red diamonds) and three rows (y 37, 62, 93); the picture names both on a light surface,
    where the numbers' grey reads."""
    W.surface(pic, "light", 8, 0)
    for left, title in ((70, "人气"), (195, "红钻")):
        pic.text((left, 8, left + 100, 32), title, P.TEXT_DARK, 14)
    for top, label in ((37, "本周"), (62, "本周排名"), (91, "上周排名")):
        pic.text((6, top, 70, top + 18), label, P.TEXT_DARK_2, 12, align="left")


def inventory_cell(pic):
    """An inventory cell: the count runs along its bottom 17 pixels from the left edge, so the
    frame line closes above that band and the band is a plain darker strip."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 6, fill=(58, 42, 96))
    pic.rect((0, 0, w, h - 17), 6, outline=P.SECOND, width=2)
    pic.rect((0, h - 17, w, h), 6, fill=(36, 26, 60))
    pic.rect((0, h - 17, w, h - 11), 0, fill=(36, 26, 60))


def red_packet_setting(pic):
    """The make dialog: the amount field (132, 92, 171 x 30) is counted in units of 10,000 coins, so
    the card names it, its unit and its range around the field."""
    headed_card(pic, "light", "发红包", left=(214, 31, 60), right=P.MAIN_TO)
    pic.text((16, 92, 124, 122), "红包金额", P.TEXT_DARK, 15, align="right")
    pic.text((311, 92, pic.w - 12, 122), "万游戏币", P.TEXT_DARK, 15, align="left")
    pic.text((20, 136, pic.w - 20, 160), "可填 10 至 100（万），10 即 100,000 游戏币", P.TEXT_DARK_2, 14)
    pic.text((20, 164, pic.w - 20, 188), "游戏币满 10 万才可发红包", P.TEXT_DARK_2, 14)


def help_card(title, lines, dark=True):
    """A game's how-to-play card (the picture is the whole content)."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        headed_card(pic, "panel", title)
        y = 62
        for line in lines:
            pic.text((24, y, w - 20, y + 24), "• " + line, P.WHITE, 14, align="left")
            y += 32
    return draw


# --- whack-a-mole board ------------------------------------------------------------------
# Whack-a-mole field: bands 1 to 6 from y 140 (below a 100-pixel title at top 40), bottoms
# B1..B5 = 206, 313, 423, 528, 630. A hole of row r sits just above B_r; band r carries its row's
# holes painted in, because the board paints band r again in front of the moles of row r - 1.
MOLE_ROWS = {1: (164, (37, 185, 335, 480)), 2: (271, (111, 260, 406)), 3: (381, (37, 186, 335, 480)),
             4: (486, (111, 260, 406)), 5: (588, (37, 186, 335, 480))}
MOLE_BAND_TOPS = {1: 140, 2: 206, 3: 313, 4: 423, 5: 528, 6: 630}
HOLE_SIZE = (92, 21)


def _hole(pic, x, y):
    w, h = HOLE_SIZE
    pic.ellipse((x, y, x + w, y + h + 6), fill=(96, 64, 38))
    pic.ellipse((x + 5, y + 2, x + w - 5, y + h + 4), fill=(34, 20, 12))


def mole_row(pic, n):
    """A band of the field: grass with a darker front edge, and its row's holes."""
    w, h = pic.w, pic.h
    if n == 1:
        pic.rect((0, 0, w, h), 0, top=(60, 130, 70), bottom=(84, 166, 80))
        rnd = random.Random(1)
        for i in range(14):
            x = rnd.randint(0, w)
            pic.ellipse((x - 34, -16, x + 34, 22), fill=(48, 112, 58))
    else:
        shade = 0.03 * (n % 2)
        pic.rect((0, 0, w, h), 0, top=P.shift_lightness((92, 176, 84), shade),
                 bottom=P.shift_lightness((76, 156, 70), shade))
        pic.rect((0, 0, w, 3), 0, fill=(52, 120, 50))
        rnd = random.Random(n)
        for i in range(50):
            x, y = rnd.randint(0, w), rnd.randint(8, h - 4)
            pic.lines([(x, y), (x + rnd.choice((-2, 2)), y - 5)], (120, 200, 100), 1.2, alpha=160)
    if n in MOLE_ROWS:
        row_y, xs = MOLE_ROWS[n]
        for x in xs:
            _hole(pic, x, row_y + HOLE_SIZE[1] - MOLE_BAND_TOPS[n])


def mole_hole(pic, state, ctx):
    _hole(pic, 0, 0)


def mole(pic, state, ctx):
    w, h = pic.w, pic.h
    body = (130, 92, 64)
    pic.ellipse((4, 4, w - 4, h + 30), fill=body)
    pic.ellipse((w * 0.3, h * 0.36, w * 0.7, h * 0.9), fill=(196, 160, 128))
    for ex in (0.36, 0.64):
        pic.ellipse((w * ex - 4, h * 0.3 - 4, w * ex + 4, h * 0.3 + 4), fill=(20, 12, 8))
        pic.ellipse((w * ex - 1.5, h * 0.3 - 3, w * ex + 1.5, h * 0.3), fill=P.WHITE)
    pic.ellipse((w * 0.5 - 6, h * 0.44 - 4, w * 0.5 + 6, h * 0.44 + 4), fill=(230, 110, 130))
    pic.rect((w * 0.5 - 5, h * 0.56, w * 0.5 + 5, h * 0.66), 1, fill=P.WHITE)


def hammer(pic):
    """The player's hammer: flat colours, so that it reads the same when the board turns it."""
    w, h = pic.w, pic.h
    pic.rect((w * 0.44, h * 0.3, w * 0.58, h - 1), 3, fill=(150, 96, 56))
    pic.rect((w * 0.08, h * 0.06, w * 0.92, h * 0.4), 6, fill=(196, 40, 64))
    pic.rect((w * 0.08, h * 0.06, w * 0.2, h * 0.4), 4, fill=(230, 210, 220))
    pic.rect((w * 0.8, h * 0.06, w * 0.92, h * 0.4), 4, fill=(230, 210, 220))


def mole_title(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(130, 200, 255), bottom=(186, 228, 255))
    rnd = random.Random(5)
    for i in range(7):
        x, y = rnd.randint(0, w), rnd.randint(30, h - 20)
        pic.ellipse((x - 40, y - 12, x + 40, y + 12), fill=P.WHITE, alpha=200)


def info_bar(pic, state, ctx):
    """The board's header bar: light, for its black texts."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=P.LIGHT, alpha=235)
    pic.rect((0, h - 1, w, h), 0, fill=P.LIGHT_BORDER)


def podium(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 10, fill=(20, 12, 30), alpha=190)
    pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 10, outline=P.GOLD, width=1)


def medal(place):
    colour = {1: P.GOLD, 2: (200, 205, 215), 3: (214, 140, 80)}[place]

    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.polygon([(w * 0.3, 0), (w * 0.5, h * 0.45), (w * 0.7, 0)], P.BAD)
        pic.ellipse((w * 0.12, h * 0.3, w * 0.88, h * 0.98), fill=colour)
        pic.text((w * 0.12, h * 0.3, w * 0.88, h * 0.98), str(place), P.GOLD_LABEL, int(h * 0.38))
    return draw


def mole_plate(tint, char, glyph_left=False):
    """A plate of the board's header under one of its black texts: light; a glyph only where
    the text leaves room (the players and own-hits texts fill their plates)."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((1, 3, w - 1, h - 3), (h - 6) / 2.0, fill=tint)
        if char:
            x = 8 if glyph_left else w - h + 6
            pic.emoji((x, 6, x + h - 12, h - 6), char)
    return draw


def grass_tile(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=(70, 150, 66))
    rnd = random.Random(9)
    for i in range(30):
        x, y = rnd.randint(0, w), rnd.randint(0, h)
        pic.lines([(x, y), (x + 1, y - 4)], (100, 180, 90), 1.0, alpha=150)


# --- finger guessing ---------------------------------------------------------------------
def hand_button(char):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if state == "pressed":
            pic.dy = 1
            pic.rect((0, 0, w, h), 6, fill=(92, 66, 12))
            pic.rect((1.5, 1.5, w - 1.5, h - 1.5), 6, outline=P.GOLD, width=3)
        elif state == "hover":
            pic.rect((0, 0, w, h), 6, fill=P.SECOND)
        else:
            pic.rect((0, 0, w, h), 6, fill=P.shift_lightness(P.PANEL, 0.1))
            pic.rect((0.75, 0.75, w - 0.75, h - 0.75), 6, outline=P.PANEL_BORDER, width=1.5)
        pic.emoji((16, 16 + pic.dy, w - 16, h - 16 + pic.dy), char)
    return draw


def hand_big(char):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.glow((0, 0, w, h), P.SECOND, alpha=110)
        pic.emoji((10, 6, w - 10, h - 6), char)
    return draw


def word_badge(word, colour, size=None):
    """A result mark: the word on a flat rounded plate of its colour."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((0, 0, w, h), min(12, h / 4.0), fill=colour)
        pic.highlight((0, 0, w, h), min(12, h / 4.0))
        label = P.GOLD_LABEL if colour in (P.GOLD, P.WARNING) else P.WHITE
        pic.text((0, 0, w, h), word, label, size or int(min(h * 0.6, w / max(1, len(word)) * 0.9)))
    return draw


def player_frame(window_x):
    """A player's frame: a panel with a clear window where the player's avatar shows (at 30 from
    its top; 29 from the left frame's left edge, 25 from the right one's)."""
    def draw(pic, state, ctx):
        W.surface(pic, "panel", 12, 0)
        box = (window_x - 2, 28, window_x + 102, 132)
        pic.rect(box, 8, outline=P.GOLD, width=2)
        pic.cut((window_x, 30, window_x + 100, 130), 6)
    return draw


# --- battery of the coin-collecting game -------------------------------------------------
def battery(kind):
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if kind == "shadow":
            pic.rect((0, 0, w, h), 12, fill=(10, 6, 18), alpha=150)
            pic.rect((0.5, 0.5, w - 0.5, h - 0.5), 12, outline=P.PANEL_BORDER, width=1.5)
        elif kind == "fill":
            pic.rect((0, 0, w, h), 0, fill=P.GOOD)
            pic.rect((0, 0, w, 2), 0, fill=(120, 240, 160))
        elif kind == "inner_top":
            pic.rect((4, h / 2 - 3, w - 4, h / 2 + 3), 3, fill=(170, 255, 200), alpha=200)
        elif kind == "top":
            pic.rect((w / 2 - 14, 2, w / 2 + 14, 12), 3, fill=P.QUIET_LABEL)
            pic.rect((2, 10, w - 2, h), 8, outline=P.QUIET_LABEL, width=2)
        elif kind == "highlight":
            pic.rect((4, 0, w - 4, h), 6, fill=P.GOLD, alpha=90)
            pic.rect((4, 0, w - 4, h), 6, outline=P.GOLD, width=2)
        elif kind == "full_tip":
            pic.rect((0, 0, w, h), h / 2.0, top=P.ROLES["main"][0], bottom=P.ROLES["main"][1])
            pic.text((0, 0, w, h), "已充满", P.WHITE, 13)
        elif kind == "numb":
            pic.rect((0, 0, w, h), h / 2.0, fill=(10, 6, 18), alpha=200, outline=P.GOLD, width=1)
        elif kind == "rightline":
            pic.rect((w / 2 - 1, 0, w / 2 + 1, h), 1, fill=P.PANEL_BORDER)
        elif kind == "success":
            pic.glow((0, 0, w, h), P.GOLD, alpha=150)
            pic.emoji((w * 0.3, h * 0.15, w * 0.7, h * 0.7), "🎉")
            pic.text((0, h * 0.7, w, h * 0.9), "充能成功", P.WHITE, 18, shadow=(0, 0, 0))
    return draw


# --- named backgrounds and pieces --------------------------------------------------------
def plain(kind="panel", radius=8, margin=0, shadow=False):
    return lambda pic, state, ctx: W.surface(pic, kind, radius, margin, shadow)


def glass(radius=8):
    return lambda pic, state, ctx: W.surface(pic, "glass", radius, 0)


def with_title(kind, title, radius=8):
    def draw(pic, state, ctx):
        W.surface(pic, kind, radius, 0)
        pic.text((16, 6, pic.w - 50, 36), title, P.TEXT_DARK if kind == "light" else P.WHITE, 16, align="left")
    return draw


def emoji_pic(char, glow=P.GOLD, fill=0.84):
    return lambda pic, state, ctx: W.floating(pic, char, glow, 110, fill)


def emoji_tile(char, fill=0.72):
    return lambda pic, state, ctx: W.tile(pic, char, P.shift_lightness(P.PANEL, 0.07), fill)


def veiled_tile(char, alpha=70, fill=0.72):
    """A tile whose object shows faintly on the dark ground: white words of the row run over it."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((0, 0, w, h), min(6, h / 4.0), fill=W.own(P.shift_lightness(P.PANEL, 0.07)))
        k = (1 - fill) / 2.0
        pic.emoji((w * k, h * k, w * (1 - k), h * (1 - k)), char, alpha=alpha)
    return draw


def chat_row_icon(char, word):
    """The icon of a system row in chat: a glyph with its word."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((0, 4, w, h - 4), 6, fill=(52, 28, 78))
        pic.emoji((4, 6, h - 4, h - 6), char)
        pic.text((h - 4, 4, w - 4, h - 4), word, P.GOLD, 16)
    return draw


def seat(kind, disabled=False):
    colour = {"free": P.GOOD, "cheap": BLUE, "expensive": P.GOLD}[kind]

    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.glow((0, 0, w, h), colour, alpha=80)
        pic.rect((w * 0.18, h * 0.12, w * 0.82, h * 0.6), 10, top=P.shift_lightness(colour, 0.08),
                 bottom=P.shift_lightness(colour, -0.12))
        pic.rect((w * 0.1, h * 0.5, w * 0.9, h * 0.74), 8, top=P.shift_lightness(colour, 0.02),
                 bottom=P.shift_lightness(colour, -0.18))
        pic.rect((w * 0.18, h * 0.72, w * 0.26, h * 0.92), 2, fill=P.shift_lightness(colour, -0.25))
        pic.rect((w * 0.74, h * 0.72, w * 0.82, h * 0.92), 2, fill=P.shift_lightness(colour, -0.25))
        pic.highlight((w * 0.18, h * 0.12, w * 0.82, h * 0.6), 10)
    return draw


def seat_button(kind):
    colour = {"free": P.GOOD, "cheap": BLUE, "expensive": P.GOLD}[kind]

    ink = P.GOLD_LABEL if kind == "expensive" else P.WHITE
    # The badge deep enough for its white sign up to the light top of its gradient.
    fill = colour
    while P.contrast(ink, P.shift_lightness(fill, 0.08)) < 4.8:
        fill = P.shift_lightness(fill, -0.02)

    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.ellipse((1, 1, w - 1, h - 1), top=P.shift_lightness(fill, 0.08), bottom=P.shift_lightness(fill, -0.1))
        pic.text((0, 0, w, h), {"free": "免", "cheap": "抢", "expensive": "贵"}[kind], ink, 15)
    return draw


def seat_cover(kind):
    colour = {"free": P.GOOD, "cheap": BLUE, "expensive": P.GOLD}[kind]
    return lambda pic, state, ctx: pic.ellipse((1, 1, pic.w - 1, pic.h - 1), outline=colour, width=3)


def seat_tip(pic, state, ctx):
    """The seat's reminder picture: how seats work, as a light card (it has no children)."""
    w, h = pic.w, pic.h
    pic.shadow((3, 2, w - 3, h - 5), 8, blur=2, alpha=90)
    pic.rect((3, 2, w - 3, h - 5), 8, fill=P.LIGHT, outline=P.LIGHT_BORDER)
    pic.text((14, 10, w - 10, 34), "抢座说明", P.TEXT_DARK, 15, align="left")
    lines = ["出价高于当前座主", "即可抢下座位；", "座位越贵，位置越前，", "进场时全场可见。", "被抢走时返还", "部分游戏币。"]
    for i, line in enumerate(lines):
        pic.text((14, 44 + i * 26, w - 10, 64 + i * 26), line, P.TEXT_DARK_2, 13, align="left")


def video_wrap(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, top=(14, 10, 22), bottom=(24, 16, 36))
    pic.glow((w * 0.3, h * 0.25, w * 0.7, h * 0.75), P.SECOND, alpha=60)
    icons.draw(pic, "camera", (w / 2 - 24, h / 2 - 24, w / 2 + 24, h / 2 + 24), P.PANEL_BORDER)


def loading(kind):
    """The video's loading spinner: a still ring ("bg") and, turned over it about the common
    centre, an arc whose tail fades out ("bar"), so the turn reads as a spinner."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        ring = (5, 5, w - 5, h - 5)
        if kind == "bg":
            pic.ellipse((0, 0, w, h), fill=(16, 10, 26), alpha=170)
            pic.arc(ring, 0, 360, P.PANEL_BORDER, width=4)
            return
        steps = 24
        for i in range(steps):  # tail to head, each piece a little more opaque
            start = -90 + i * 150.0 / steps
            colour = P.mix(P.MAIN_FROM, P.MAIN_TO, i / float(steps - 1))
            pic.arc(ring, start, start + 150.0 / steps + 1, colour, width=5, alpha=int(40 + 215 * (i + 1) / steps))
        head = (w / 2.0 + (w / 2.0 - 7) * math.cos(math.radians(60)), h / 2.0 + (h / 2.0 - 7) * math.sin(math.radians(60)))
        pic.ellipse((head[0] - 2.5, head[1] - 2.5, head[0] + 2.5, head[1] + 2.5), fill=P.MAIN_TO)
    return draw


def clock_face(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 12, fill=P.PANEL)
    pic.ellipse((8, 8, w - 8, h - 8), fill=(46, 33, 66))
    pic.ellipse((8, 8, w - 8, h - 8), outline=P.GOLD, width=3)
    for i in range(12):
        a = i * math.pi / 6
        cx, cy = w / 2 + math.cos(a) * (w / 2 - 16), h / 2 + math.sin(a) * (h / 2 - 16)
        pic.ellipse((cx - 1.5, cy - 1.5, cx + 1.5, cy + 1.5), fill=P.QUIET_LABEL)


def pointer(pic, state, ctx):
    w, h = pic.w, pic.h
    pic.polygon([(w / 2 - 3, h), (w / 2, 0), (w / 2 + 3, h)], P.BAD)
    pic.ellipse((w / 2 - 5, h - 10, w / 2 + 5, h), fill=P.GOLD)


def cup(pic, frame, lifted):
    w, h = pic.w, pic.h
    y = -h * 0.35 if lifted else 0
    pic.polygon([(w * 0.2, h * 0.15 + y), (w * 0.8, h * 0.15 + y), (w * 0.92, h * 0.95 + y), (w * 0.08, h * 0.95 + y)],
                (120, 60, 40))
    pic.rect((w * 0.08, h * 0.85 + y, w * 0.92, h * 0.97 + y), 3, fill=(150, 80, 50))
    pic.ellipse((w * 0.35, h * 0.02 + y, w * 0.65, h * 0.2 + y), fill=(150, 80, 50))


def I_close(pic, state, ctx):
    W.icon_button(pic, state, "close", ring=True)


SCENES = {
    # hall windows
    ("sysmenu", "mainhead"): hall_caption,
    ("sysmenu", "loginhead"): login_background,
    ("sysmenu", "closewarn"): quit_background,
    ("sysmenu", "sysset"): sysset_background,
    ("sysmenu", "settingbg"): settings_menu_background,
    ("sysmenu", "person_info_bg"): person_info,
    ("sysmenu", "exchange_bean_bg"): light_card("兑换游戏豆"),
    ("sysmenu", "tip"): light_card("提示"),
    ("sysmenu", "buy"): light_card("购买门票"),
    ("sysmenu", "texas"): hall_caption,
    ("sysmenu", "top_bg"): hall_caption,
    ("sysmenu", "doudizhu_frame_bg"): card_game_fields,
    ("button", "sign_in_back"): sign_in_back,
    ("button", "notice"): notice_bar,
    ("edit", "password"): password_frame,
    ("edit", "exchange_textarea"): password_frame,
    ("other", "avatar"): avatar,
    ("other", "defaultpaic_8"): anchor_tile,
    ("other", "defaultpic_1"): featured_strip,
    ("other", "lobby_anchor_frame"): lambda pic, state, ctx: lobby_frame(pic, state),
    ("other", "lobby_game_bg"): game_box,
    # room
    ("pic", "video-wrap"): video_wrap,
    ("pic", "loading_bg"): loading("bg"), ("pic", "loading_bar"): loading("bar"),
    ("pic", "avatar_default"): avatar, ("pic", "anchor_avatar_default"): square_avatar,
    ("rbtip", "anchor_avatar_default"): square_avatar,
    ("gamecq", "game_avatar_default"): avatar,
    ("pic", "coin"): emoji_pic("🪙"), ("pic", "coin_little"): emoji_pic("🪙", glow=None, fill=1.0),
    ("animation", "a_coin_litte"): emoji_pic("🪙", glow=None, fill=1.0),
    ("pic", "honorval"): emoji_pic("🏅", glow=None, fill=1.0),
    ("pic", "prop_default"): emoji_tile("🎁"),
    ("pic", "anchor_vip"): lambda pic, s, c: scenes_vip(pic),
    ("pic", "anchorlist_number_ico"): lambda pic, s, c: icons.draw(pic, "user", (0, 0, pic.w, pic.h), P.QUIET_LABEL),
    ("pic", "curr_anchor_strat"): lambda pic, s, c: live_mark(pic, "直播中"),
    ("pic", "curr_anchor_waitting"): lambda pic, s, c: _waiting_mark(pic),
    ("pic", "chat_bg"): glass(6), ("pic", "massagetip_bg"): glass(6),
    ("pic", "massagenumb_tip"): lambda pic, s, c: pic.rect((0, 0, pic.w, pic.h), pic.h / 2.0, fill=P.BAD),
    ("pic", "chat_tab_inputframe_normal"): input_frame,
    ("pic", "givenum_input"): input_frame,
    ("redpacket", "input_frame"): input_frame,
    ("pic", "feiping_chat_bg"): lambda pic, s, c: W.surface(pic, "light", 6),
    ("pic", "genban_chat_bg"): lambda pic, s, c: W.surface(pic, "light", 6),
    ("pic", "collect_top_bg"): lambda pic, s, c: (W.surface(pic, "light", 0),
                                                  pic.text((14, 0, pic.w, pic.h), "我的收藏", P.TEXT_DARK, 15, align="left")),
    ("pic", "default_bg"): lambda pic, s, c: pic.text((0, 0, pic.w, pic.h), "还没有收藏的主播", P.TEXT_DARK_2, 13),
    ("pic", "sendgift_info_bg"): glass(8),
    ("pic", "showinfro_bg"): glass(10),
    ("pic", "shownumb_bg"): lambda pic, s, c: anchor_numbers(pic),
    ("pic", "usernumb_bg"): lambda pic, s, c: W.surface(pic, "light", 8),
    ("pic", "9d_account_bg"): lambda pic, s, c: W.surface(pic, "light", 10),
    ("pic", "9dian_tip"): lambda pic, s, c: _game_banner(pic, "九点 · 押中点数最大的一堆"),
    ("pic", "clock_bg"): clock_face,
    ("pic", "danshuang_select_bg"): bet_table,
    ("pic", "dan_fron_win"): lambda pic, s, c: _win_glow(pic, "单"),
    ("pic", "shuang_fron_win"): lambda pic, s, c: _win_glow(pic, "双"),
    ("pic", "showcard_center_button"): lambda pic, s, c: stack_button(pic, "normal"),
    ("pic", "showcard_left_button"): lambda pic, s, c: stack_button(pic, "normal"),
    ("pic", "showcard_right_button"): lambda pic, s, c: stack_button(pic, "normal"),
    ("pic", "win_ico"): lambda pic, s, c: word_badge("赢", P.GOOD)(pic, s, c),
    ("pic", "lose_ico"): lambda pic, s, c: word_badge("输", (120, 110, 140))(pic, s, c),
    ("pic", "zhuang_ico"): lambda pic, s, c: word_badge("庄", P.GOLD)(pic, s, c),
    ("pic", "tip_small_bg_03"): tip_card,
    ("pic", "cancel_small_btn"): lambda pic, s, c: W.button(pic, s, "light", "取消", surface="light"),
    ("pic", "current_small_btn"): lambda pic, s, c: W.button(pic, s, "main", "确定"),
    ("pic", "leavetip"): lambda pic, s, c: _leave_tip(pic),
    ("pic", "youke_tip_bg"): lambda pic, s, c: _guest_tip(pic),
    ("pic", "vipenter_bg"): lambda pic, s, c: _vip_enter(pic),
    ("pic", "netdisconnect"): lambda pic, s, c: _disconnected(pic),
    ("pic", "lobby_logo"): lambda pic, s, c: _logo(pic),
    ("pic", "jiemulist_pic"): lambda pic, s, c: (W.surface(pic, "panel", 8), pic.emoji((30, 30, pic.w - 30, pic.h - 50), "📺"),
                                                 pic.text((0, pic.h - 44, pic.w, pic.h - 14), "暂无节目", P.QUIET_LABEL, 13)),
    ("pic", "kucun_hoverframe"): lambda pic, s, c: inventory_cell(pic),
    ("pic", "playertop_bg"): lambda pic, s, c: (pic.emoji((50, 20, pic.w - 50, 100), "🏆"),
                                               pic.text((0, 110, pic.w, 140), "还没有人上榜", P.QUIET_LABEL, 14)),
    ("pic", "playerlist_title"): lambda pic, s, c: icons.draw(pic, "users", (3, 3, pic.w - 3, pic.h - 3), P.WHITE),
    ("pic", "playertop_title"): lambda pic, s, c: icons.draw(pic, "rank", (3, 3, pic.w - 3, pic.h - 3), P.GOLD),
    ("pic", "anchor_file_tip"): lambda pic, s, c: _help_tip(pic, "主播档案", ["点这里看主播的资料、", "等级和直播记录。"]),
    # It lies over the video's top bar, whose anchor name and buttons stay in sight above its card.
    ("pic", "cur_anchor_tip"): lambda pic, s, c: _help_tip(
        pic, "主播列表", ["点上方的“主播列表”，", "看看谁正在直播；", "点一位主播即可进入房间。"], top=46
    ),
    ("pic", "anchor_selecting"): lambda pic, s, c: W.frame(pic, "normal", P.GOLD, 3, 49),
    ("pic", "anchor_upgrade_bg"): lambda pic, s, c: _upgrade(pic, "主播升级"),
    ("pic", "user_upgrade_bg"): lambda pic, s, c: _upgrade(pic, "恭喜升级"),
    ("pic", "avsetting_bg_pic"): lambda pic, s, c: live_setting(pic),
    # A light card: the chooser writes its anchors' names and the chosen slots' words in dark ink.
    ("pic", "pk_setting_bg"): lambda pic, s, c: (W.surface(pic, "light", 10),
                                                pic.text((16, 6, 300, 36), "选择PK对手", P.TEXT_DARK, 16, align="left")),
    ("pic", "pkanchor_empty"): lambda pic, s, c: (pic.rect((1, 1, pic.w - 1, pic.h - 1), 8, fill=(48, 36, 66)),
                                                 pic.rect((1, 1, pic.w - 1, pic.h - 1), 8, outline=P.QUIET_LABEL, width=1.5),
                                                 icons.draw(pic, "plus", (pic.w / 2 - 14, pic.h / 2 - 14, pic.w / 2 + 14, pic.h / 2 + 14), P.QUIET_LABEL)),
    ("pic", "pkanchor_over"): lambda pic, s, c: _status_pill(pic, "已结束", (120, 110, 140)),
    ("pic", "pkanchor_pause"): lambda pic, s, c: _status_pill(pic, "暂停中", P.WARNING),
    ("pic", "pkanchor_running"): lambda pic, s, c: _status_pill(pic, "进行中", P.GOOD),
    ("pic", "pkanchor_stop_count"): lambda pic, s, c: _counting_pill(pic),
    ("pic", "gamepk_help"): help_card("PK 玩法", ["主播发起PK，选择对手", "观众送礼为喜欢的主播加票", "倒计时结束，票多者胜", "可暂停、继续或提前结束"]),
    ("pic", "game9d_help_"): help_card("九点 玩法", ["每局发三堆牌，每堆三张", "押你看好的一堆", "点数最大的一堆获胜", "押中按倍数返还游戏币"]),
    ("pic", "gameds_help"): help_card("单双 玩法", ["摇骰后押单或押双", "开盅点数定输赢", "押中返还双倍游戏币"]),
    ("pic", "dishu_app_info"): help_card("打地鼠 玩法", ["主播开启报名，观众报名参加", "地鼠冒出时点击它", "打中越多，名次越高", "前三名获得奖励"]),
    ("gamecq/cqshow", "caiquan_app_info"): help_card("猜拳 玩法", ["与对手同时出拳", "石头胜剪刀，剪刀胜布，布胜石头", "先赢三局者获胜"]),
    ("pic", "fadaoju_app_info"): help_card("发币 玩法", ["主播设置数量后发币", "观众点击即可领取", "先到先得，领完为止"]),
    ("redpacket", "hongbao_app_info"): help_card("红包 玩法", ["设置金额和个数后发出", "观众手快有，手慢无"]),
    ("pic", "battery_info_pic"): help_card("充能 玩法", ["观众送礼为电池充能", "充满后全场派发奖励"]),
    ("pic", "dishu_app_info_close"): I_close,
    ("gamecq/cqshow", "caiquan_app_info_close"): I_close,
    ("pic", "battery_info_close"): I_close,
    ("pic", "game9d_help_close"): I_close, ("pic", "gameds_help_close"): I_close, ("pic", "gamepk_help_close"): I_close,
    ("pic", "fadaoju_app_clouse"): I_close, ("redpacket", "fadaoju_app_clouse"): I_close,
    ("pic", "caiquan_info_ico"): chat_row_icon("✊", "猜拳"),
    ("pic", "hongzuan_pic"): chat_row_icon("💎", "红钻"),
    ("paytable", "gameufo"): chat_row_icon("🛸", "飞碟"),
    ("paytable", "seat_info_ico"): chat_row_icon("💺", "座位"),
    ("redpacket", "hongbao_big_pic"): chat_row_icon("🧧", "红包"),
    ("redpacket", "lihe_big"): chat_row_icon("🎁", "礼盒"),
    ("transporttaxi", "autoio_pic"): chat_row_icon("🚗", "座驾"),
    ("cj", "caijin_chat_notice_pic"): chat_row_icon("💰", "彩金"),
    ("redpacket", "a_gift"): emoji_tile("🧧"),
    ("redpacket", "hongbao_setting_bg"): lambda pic, s, c: red_packet_setting(pic),
    ("pic", "battery_default_pic"): lambda pic, s, c: (W.surface(pic, "glass", 10),
                                                      pic.text((0, 0, pic.w, pic.h), "送礼为主播充能", P.QUIET_LABEL, 15)),
    ("pic", "battery_bgandshardow"): battery("shadow"), ("pic", "battery_fill"): battery("fill"),
    ("pic", "battery_inner_top"): battery("inner_top"), ("pic", "battery_top"): battery("top"),
    ("pic", "battery_full_highlight"): battery("highlight"), ("pic", "battery_full_tip_pic"): battery("full_tip"),
    ("pic", "battery_total_numb"): battery("numb"), ("pic", "battery_rightline"): battery("rightline"),
    ("pic", "battery_succee_pic"): battery("success"),
    ("pic", "gameover_bg"): glass(10),
    ("pic", "gameover_bg_top"): lambda pic, s, c: _game_banner(pic, "本局结果"),
    ("pic", "dishu_baoming_top_bg"): lambda pic, s, c: _game_banner(pic, "打地鼠"),
    # whack-a-mole
    ("molekins/pic", "hole_q"): mole_hole, ("molekins/pic", "hole_s"): mole_hole,
    ("molekins/pic", "dishu_ico"): mole,
    ("molekins/pic", "dishu_small"): mole_plate((255, 226, 236), None),
    ("molekins/pic", "renshu_ico"): mole_plate((234, 228, 255), None),
    ("molekins/pic", "jishi_ico"): mole_plate((255, 240, 210), "⏰", glyph_left=True),
    ("molekins/pic", "hummer_ico"): lambda pic, s, c: hammer(pic),
    ("molekins/pic", "dishu_toptitle"): mole_title,
    ("molekins/pic", "gameinfo_bg"): info_bar,
    ("molekins/pic", "zoomout_bg"): grass_tile,
    ("molekins/pic", "userlist_bg"): podium,
    ("molekins/pic", "clearing_1_pic"): medal(1), ("molekins/pic", "clearing_2_pic"): medal(2),
    ("molekins/pic", "clearing_3_pic"): medal(3),
    # finger guessing
    ("gamecq", "shitou_btn"): hand_button("✊"), ("gamecq", "jiandao_btn"): hand_button("✌"),
    ("gamecq", "bu_btn"): hand_button("✋"),
    ("gamecq", "shitou_ico"): hand_big("✊"), ("gamecq", "jiandao_ico"): hand_big("✌"), ("gamecq", "bu_ico"): hand_big("✋"),
    ("gamecq", "vs_ico"): word_badge("VS", P.MAIN_FROM, 34),
    ("gamecq", "win_ico"): word_badge("胜", P.GOOD, 36),
    ("gamecq", "pingju_ico"): word_badge("平局", P.WARNING, 34),
    ("gamecq", "select_bg"): glass(14),
    ("gamecq", "final_win_bg"): lambda pic, s, c: (pic.rect((0, 0, pic.w, pic.h), 5, fill=(70, 48, 14)),
                                                  pic.rect((0, 0, pic.w, pic.h), 5, outline=P.GOLD, width=2),
                                                  pic.glow((60, 0, pic.w - 60, 110), P.GOLD, 90),
                                                  pic.emoji((pic.w / 2 - 40, 14, pic.w / 2 + 40, 94), "🏆"),
                                                  _final_plates(pic)),
    ("gamecq", "top_tip"): lambda pic, s, c: _game_banner(pic, "猜拳 · 三局两胜"),
    ("gamecq", "user_bg_left"): player_frame(29), ("gamecq", "user_bg_right"): player_frame(25),
    ("gamecq", "user_list_bg"): glass(10),
    ("gamegb", "fadaoju_bg"): lambda pic, s, c: coin_tool(pic),
    # seats, cars, cards, jackpot
    ("paytable", "freeseat_pic"): seat("free"), ("paytable", "cheapseat_pic"): seat("cheap"),
    ("paytable", "expensiveseat_pic"): seat("expensive"),
    ("paytable", "freeseat_game_btn"): seat_button("free"), ("paytable", "cheapseat_game_btn"): seat_button("cheap"),
    ("paytable", "expensiveseat_game_btn"): seat_button("expensive"),
    ("paytable", "freeseat_cover_pic"): seat_cover("free"), ("paytable", "cheapseat_cover_pic"): seat_cover("cheap"),
    ("paytable", "expensiveseat_cover_pic"): seat_cover("expensive"),
    ("paytable", "a_expensiveseat_light"): lambda pic, s, c: pic.glow((0, 0, pic.w, pic.h), P.GOLD, 170),
    ("paytable", "gifttab_seatplace_btn"): seat_button("free"),
    ("paytable", "grab_bg"): lambda pic, s, c: _seat_bid_card(pic),
    ("paytable", "seat_info_pic"): seat_tip,
    ("paytable", "seat_place_shadow_bg"): glass(12),
    ("transporttaxi", "a_autoseat"): lambda pic, s, c: pic.glow((0, 0, pic.w, pic.h), P.GOLD, 160),
    ("transporttaxi", "auto_active_cover"): lambda pic, s, c: W.frame(pic, "normal", P.GOLD, 3, 10),
    ("transporttaxi", "auto_seat_cover"): lambda pic, s, c: _seat_held(pic),
    ("transporttaxi", "auto_seat_btn"): lambda pic, s, c: _park(pic, s),
    ("transporttaxi", "occupy_seat_btn"): lambda pic, s, c: _car_select(pic, s),
    ("transporttaxi", "occupy_seat_bg"): lambda pic, s, c: _car_seat_bid_card(pic),
    ("transporttaxi", "auto_list_default_pic"): lambda pic, s, c: (W.surface(pic, "glass", 10),
                                                                  pic.text((0, 0, pic.w, pic.h), "还没有座驾停在这里", P.QUIET_LABEL, 15)),
    ("transporttaxi", "unselect_default_pic"): lambda pic, s, c: (W.surface(pic, "glass", 10),
                                                                 pic.text((0, 0, pic.w, pic.h), "选择一辆座驾", P.QUIET_LABEL, 15)),
    ("transporttaxi", "open_seat_ico"): lambda pic, s, c: (pic.ellipse((2, 2, pic.w - 2, pic.h - 2),
                                                                      fill=P.deepened_under(P.WHITE, P.GOOD, 4.8)),
                                                          pic.text((0, 0, pic.w, pic.h), "P", P.WHITE, 28)),
    ("transporttaxi", "unopen_seat_ico"): lambda pic, s, c: (pic.ellipse((2, 2, pic.w - 2, pic.h - 2), fill=(120, 110, 140)),
                                                            icons.draw(pic, "lock", (16, 14, pic.w - 16, pic.h - 16), P.WHITE)),
    ("transporttaxi", "301"): lambda pic, s, c: car(pic, 301, False),
    ("motoring", "auto_enter_tip_bg"): lambda pic, s, c: _banner_wide(pic, P.GOLD),
    ("motoring", "car_default_pic_2"): lambda pic, s, c: car(pic, 1, True),
    ("motoring", "carframe_bg"): lambda pic, s, c: (W.surface(pic, "panel", 12), pic.text((20, 8, 300, 44), "座驾", P.WHITE, 18, align="left")),
    ("motoring", "current_car_cover"): lambda pic, s, c: W.frame(pic, "normal", P.GOLD, 3, 10),
    # A light card: the cards' counts are written in a dark violet below each card.
    ("card", "cardframe_bg"): lambda pic, s, c: (W.surface(pic, "light", 12), pic.text((20, 8, 300, 44), "卡片收集", P.TEXT_DARK, 18, align="left")),
    ("card", "card_unget_cover"): lambda pic, s, c: (pic.rect((0, 0, pic.w, pic.h), 6, fill=(46, 36, 62)),
                                                    pic.rect((5, 5, pic.w - 5, pic.h - 5), 4, outline=P.PANEL_BORDER, width=1.5),
                                                    icons.draw(pic, "lock", (pic.w / 2 - 14, pic.h / 2 - 14, pic.w / 2 + 14, pic.h / 2 + 14), P.QUIET_LABEL)),
    ("card", "get_card_bg"): lambda pic, s, c: (W.surface(pic, "panel", 14), pic.glow((20, 20, pic.w - 20, pic.h - 100), P.GOLD, 100)),
    ("cj", "caijin_info_bg"): lambda pic, s, c: jackpot_help(pic),
    ("cj", "caijin_progress_bg"): clock_face,
    ("cj", "caijin_progress_pointer"): pointer,
    ("cj", "notice_end_bg"): lambda pic, s, c: (W.surface(pic, "panel", 14), pic.glow((0, 0, pic.w, pic.h * 0.6), P.GOLD, 110),
                                               pic.emoji((pic.w / 2 - 44, 20, pic.w / 2 + 44, 108), "💰")),
    ("cj", "notice_normal_bg"): lambda pic, s, c: _banner_wide(pic, P.SECOND),
    ("cj", "notice_special_bg"): lambda pic, s, c: _banner_wide(pic, P.GOLD),
    ("cj", "youxibi_progress_bg"): progress_piece("bg"),
    ("cj", "youxibi_progress_bar_left"): progress_piece("left"),
    ("cj", "youxibi_progress_bar_middle"): progress_piece("middle"),
    ("cj", "youxibi_progress_bar_right"): progress_piece("right"),
    ("cj", "get_caijin_bg"): lambda pic, s, c: (W.surface(pic, "panel", 12), pic.glow((30, 20, pic.w - 30, pic.h * 0.7), P.GOLD, 140),
                                               pic.emoji((pic.w * 0.25, pic.h * 0.15, pic.w * 0.75, pic.h * 0.6), "💰")),
    ("rbtip", "subscribe_tip_bg"): lambda pic, s, c: headed_card(pic, "stage", "", height=40),
    # An opaque light pill: the bulletin's dark blue text scrolls over the video, whatever it shows.
    ("sysnotice", "bulletin_bg"): lambda pic, s, c: (pic.rect((0, 0, pic.w, pic.h), pic.h / 2.0, fill=P.LIGHT),
                                                    pic.rect((0.5, 0.5, pic.w - 0.5, pic.h - 0.5), pic.h / 2.0, outline=P.GOLD_DEEP, width=1)),
    ("scrollbar", "scrollbar_bkg"): scroll_part("track"),
    ("scrollbar", "scrollbar_bar"): scroll_part("thumb"),
    ("scrollbar", "scrollbar_arrowup"): scroll_part("up"),
    ("scrollbar", "scrollbar_arrowdown"): scroll_part("down"),
    ("bosserrand", "genban_chatarea_pic"): veiled_tile("🤵"),
    ("animation", "xingui"): lambda pic, s, c: (pic.rect((0, 0, pic.w, pic.h), pic.h / 2.0, fill=P.BAD),
                                               pic.text((0, 0, pic.w, pic.h), "新贵", P.WHITE, 11)),
    ("animation", "loading_wait"): lambda pic, s, c: (W.surface(pic, "panel", 10),
                                                     pic.text((0, 0, pic.w, pic.h), "加载中…", P.WHITE, 22)),
}


def _seat_held(pic):
    """Over a taken seat: a gold plate with the person mark; the holder's name is drawn on it."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 10, fill=(74, 52, 16))
    pic.rect((1, 1, w - 1, h - 1), 10, outline=P.GOLD, width=2)
    icons.draw(pic, "user", (w / 2 - 16, 12, w / 2 + 16, 44), P.GOLD)
    pic.text((0, 48, w, 66), "已占座", P.GOLD, 14)


def bar_tab(pic, state, word, arrow):
    """A block of the room's title bar (the anchor list's switch): full height, square corners."""
    w, h = pic.w, pic.h
    fill = {"hover": P.shift_lightness(P.PANEL, 0.1), "pressed": P.deepened_under(P.WHITE, P.SECOND, 5.2)}.get(
        state, P.shift_lightness(P.PANEL, 0.04))
    pic.rect((0, 0, w, h), 0, fill=fill)
    pic.rect((0, h - 2, w, h), 0, fill=P.SECOND if state != "pressed" else P.GOLD)
    W._content(pic, (0, 0, w, h), state, word, arrow, None, P.WHITE, 0.4)


def _help_tip(pic, title, lines, top=0):
    """A picture-only help tip: a light card with its title and a few lines, its first `top` rows
    left clear."""
    w, h = pic.w, pic.h
    pic.rect((0, top, w, h), 5, fill=W.own(P.LIGHT))
    pic.rect((0, top, w, h), 5, outline=P.LIGHT_BORDER, width=1)
    pic.rect((0, top, 5, h), 2, fill=P.SECOND)
    pic.text((16, top + 10, w - 10, top + 34), title, P.TEXT_DARK, 15, align="left")
    for i, line in enumerate(lines):
        pic.text((16, top + 42 + i * 24, w - 10, top + 62 + i * 24), line, P.TEXT_DARK_2, 13, align="left")


def _status_pill(pic, word, colour):
    w, h = pic.w, pic.h
    pic.rect((4, h / 2 - 13, w - 4, h / 2 + 13), 13, fill=colour)
    pic.text((4, h / 2 - 13, w - 4, h / 2 + 13), word, P.GOLD_LABEL if colour in (P.WARNING, P.GOLD) else P.WHITE, 14)


def _counting_pill(pic):
    # Drawn over the strip's countdown: an open ring, so the seconds show through it, with the word
    # at its right end.
    w, h = pic.w, pic.h
    pic.rect((4, h / 2 - 13, w - 4, h / 2 + 13), 13, outline=BLUE, width=2)
    pic.text((62, h / 2 - 13, w - 6, h / 2 + 13), "计票", P.TEXT_DARK, 10)


def _waiting_mark(pic):
    live_mark(pic, "休息中", (110, 100, 132))


def scenes_vip(pic):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 5, fill=P.GOLD)
    pic.text((0, 0, w, h), "V", P.GOLD_LABEL, 15)


def _game_banner(pic, word):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), min(h / 2.0, 6), fill=(112, 42, 132))
    pic.highlight((0, 0, w, h), min(h / 2.0, 6))
    t, s = canvas.fit_label(word, w - 20, min(h, 48), factor=0.45)
    pic.text((0, 0, w, min(h, 48)), t, P.WHITE, s, shadow=(0, 0, 0))


def _banner_wide(pic, colour):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 10, fill=(36, 22, 50))
    pic.rect((0.75, 0.75, w - 0.75, h - 0.75), 10, outline=colour, width=1.5)


def _win_glow(pic, word):
    """The winning side of the dice table: its card turned gold."""
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 12, fill=(92, 66, 12))
    pic.rect((1.5, 1.5, w - 1.5, h - 1.5), 12, outline=P.GOLD, width=3)
    pic.text((0, 20, w, 80), word + " 胜", P.GOLD, 40)


def _leave_tip(pic):
    headed_card(pic, "light", "离开房间", message="主播还在直播，确定要离开吗？")


def _guest_tip(pic):
    headed_card(pic, "light", "登录后才能使用", height=48, radius=12, message="游客不能送礼和聊天，登录后即可参与互动。",
                message_y=62)


def _vip_enter(pic):
    # The crown keeps above the first text line (y 60) and the glow to the crown, so that the
    # dialog's violet lines read on the plate under them.
    w, h = pic.w, pic.h
    W.surface(pic, "stage", 12)
    pic.glow((w / 2 - 60, 0, w / 2 + 60, 56), P.GOLD, 90)
    pic.emoji((w / 2 - 22, 8, w / 2 + 22, 52), "👑")
    # The lines' violet reaches 4.5:1 on black only.
    pic.rect((12, 56, w - 12, 166), 8, fill=INK_PLATE_DARK)


def _disconnected(pic):
    w, h = pic.w, pic.h
    W.surface(pic, "panel", 12)
    pic.glow((w * 0.2, h * 0.1, w * 0.8, h * 0.7), P.BAD, 90)
    pic.emoji((w * 0.28, h * 0.18, w * 0.72, h * 0.62), "📡")
    pic.text((0, h * 0.66, w, h * 0.8), "网络已断开", P.WHITE, 20, shadow=(0, 0, 0))


def _logo(pic):
    w, h = pic.w, pic.h
    pic.ellipse((2, 4, h - 4, h - 2), top=P.MAIN_FROM, bottom=P.MAIN_TO)
    pic.text((2, 4, h - 4, h - 2), "澜", P.WHITE, 18)
    pic.text((h, 0, w, h), "澜果直播", P.WHITE, 18, align="left")


def _upgrade(pic, word):
    w, h = pic.w, pic.h
    W.surface(pic, "stage", 14)
    pic.glow((0, 0, w, h * 0.6), P.GOLD, 140)
    pic.emoji((w / 2 - 40, 20, w / 2 + 40, 100), "🎉")
    pic.text((0, 110, w, 140), word, P.GOLD, 20, shadow=(0, 0, 0))


def _park(pic, state):
    """A parking seat: a plate with the P mark above and its word below, the middle kept plain."""
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    fill = {"hover": P.shift_lightness(P.PANEL, 0.12), "pressed": P.shift_lightness(P.PANEL, 0.02)}.get(
        state, P.shift_lightness(P.PANEL, 0.06))
    pic.rect((0, 0, w, h), 10, fill=fill)
    pic.rect((1, 1, w - 1, h - 1), 10, outline=P.GOLD if state in ("hover", "pressed") else P.PANEL_BORDER, width=2)
    pic.text((0, 8, w, 44), "P", P.GOLD if state != "disabled" else P.QUIET_LABEL, 30)
    pic.text((0, h - 26, w, h - 8), "抢车位" if state != "disabled" else "未开放", P.WHITE, 14)


# Black: the darkest plate a text can be given, for the panels' mid-tone inks (a light plate cannot
# reach 4.5:1 with them, and a near black leaves their thin strokes under it).
INK_PLATE_DARK = (0, 0, 0)


def _final_plates(pic):
    """The finger-guessing final board writes the winner in green on a light plate and the prize
    in grey-green on a near-black one."""
    pic.rect((105, 134, 375, 164), 6, fill=P.LIGHT)
    pic.rect((105, 204, 375, 232), 6, fill=INK_PLATE_DARK)


def award_plates(pic):
    """The own jackpot award lies over its whole pop-up and carries the plates its words are
    read on: the prize place in red on black, under the whole of its large type (written from
    240), the unit and the amount in dark red on light."""
    pic.rect((16, 234, pic.w - 36, 278), 6, fill=INK_PLATE_DARK)
    pic.rect((16, 284, pic.w - 36, 346), 6, fill=P.LIGHT)


def jackpot_help(pic):
    """The jackpot's help card: the room writes the contribution in bright red across y 138-163,
    read on a black band, and the top three in brown at y 370-389, read on the light card."""
    headed_card(pic, "light", "彩金详情", height=48, radius=12, left=P.GOLD_DEEP, title_colour=P.GOLD_LABEL)
    pic.rect((16, 132, pic.w - 16, 169), 6, fill=INK_PLATE_DARK)
    # Pure white under the top three: their brown's thin strokes need all the light there is.
    pic.rect((16, 364, pic.w - 16, 396), 6, fill=P.WHITE)
    pic.text((0, 336, pic.w, 362), "上期彩金前三名", P.TEXT_DARK_2, 14)


def coin_tool(pic):
    """The coin-giving tool on glass: its receiver list (20, 160, 480 x 250) is written in dark
    brown, so it lies on a light card (the chosen receiver's field brings its own with the list)."""
    W.surface(pic, "glass", 10, 0)
    pic.rect((14, 154, 506, 416), 6, fill=P.LIGHT)


def jackpot_detail(pic, state):
    """The jackpot's detail button carries the contribution percent, which the room writes in white
    at the top of its left 160 pixels: a dark slot there, named below the figure, and the words on
    a gold end beside it, clear of the figure."""
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    pic.rect((0, 0, w, h), 6, fill=W.own(P.for_state((40, 28, 6), state)), outline=P.GOLD, width=1)
    pic.rect((124, 1, w - 1, h - 1), 5, fill=P.for_state(P.GOLD, state))
    pic.text((16, 23, 144, h - 2), "彩金累积", P.QUIET_LABEL, 12)
    pic.text((124, 0, w, h), "详情", P.GOLD_LABEL, 18)


def _seat_bid_card(pic):
    """The seat's bid pop-up names its two figures: the least bid that takes the seat, written
    at (158, 32), and the user's bid in the edit at (150, 61)."""
    W.surface(pic, "light", 8)
    pic.text((86, 32, 154, 50), "最低出价", P.TEXT_DARK_2, 12, align="left")
    pic.text((86, 61, 146, 81), "我出价", P.TEXT_DARK_2, 12, align="left")


def _car_seat_bid_card(pic):
    """The car seat's bid pop-up names its two figures as the seat's does: the least bid that takes
    the seat, written at (90, 10), and the user's bid in the edit at (90, 33)."""
    W.surface(pic, "light", 8)
    pic.text((12, 10, 86, 28), "最低出价", P.TEXT_DARK_2, 12, align="left")
    pic.text((12, 33, 86, 53), "我出价", P.TEXT_DARK_2, 12, align="left")


def _car_select(pic, state):
    """The select button lies over the car's picture: clear in the middle, so the car shows, with
    a band at its foot saying what a click does; hover and press ring it in gold."""
    w, h = pic.w, pic.h
    if state == "pressed":
        pic.dy = 1
    band = {"hover": P.shift_lightness(P.PANEL, 0.08), "pressed": P.shift_lightness(P.PANEL, -0.04)}.get(state, P.PANEL)
    pic.rect((0, h - 24, w, h), 0, fill=band, alpha=220)
    pic.text((0, h - 24, w, h), "看座位", P.WHITE, 13)
    if state in ("hover", "pressed"):
        W.frame(pic, state, P.GOLD, 3, 10)


# --- animation strips: frames that move --------------------------------------------------
def _anim_float(char, colour):
    def draw(pic, i, n):
        w, h = pic.w, pic.h
        t = i / float(n)
        scale = 0.85 + 0.15 * math.sin(t * 2 * math.pi)
        pic.glow((0, 0, w, h), colour, alpha=int(80 + 70 * (0.5 + 0.5 * math.sin(t * 2 * math.pi))))
        pic.emoji((w * 0.1, h * 0.1, w * 0.9, h * 0.9), char, scale=scale, angle=8 * math.sin(t * 2 * math.pi))
        for k in range(3):
            a = t * 2 * math.pi + k * 2.1
            x, y = w / 2 + math.cos(a) * w * 0.38, h / 2 + math.sin(a) * h * 0.38
            icons.draw(pic, "star_filled", (x - 4, y - 4, x + 4, y + 4), P.GOLD)
    return draw


def _anim_cup(pic, i, n):
    cup(pic, i, lifted=(i == 1))


def _anim_dice(pic, i, n):
    w, h = pic.w, pic.h
    for k in range(2):
        s = w * 0.38
        x = w * 0.08 + k * w * 0.48
        y = h * 0.3 + ((i + k) % 3) * 4
        sub = canvas.Picture(int(s), int(s))
        die_face(sub, (i + k * 3) % 6 + 1)
        pic.image(sub.render().rotate(((i * 37 + k * 53) % 90) - 45, resample=3, expand=False),
                  (x, y, x + s, y + s))


def _anim_ufo(pic, i, n):
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 6, fill=(20, 30, 58))
    pic.glow((w * 0.1, h * 0.1, w * 0.9, h * 0.9), (120, 220, 255), alpha=70 + 40 * (i % 2))
    pic.emoji((w * 0.15, h * 0.1 + (i % 2) * 3, w * 0.85, h * 0.85 + (i % 2) * 3), "🛸")


def _anim_beam(pic, i, n):
    w, h = pic.w, pic.h
    pic.polygon([(w * 0.4, 0), (w * 0.6, 0), (w, h), (0, h)], (140, 230, 255), alpha=70 + 40 * i)


ANIMATIONS = {
    ("gift", "anchor_upgrade_animation"): _anim_float("🌟", P.GOLD),
    ("gift", "user_upgrade_animation"): _anim_float("🎉", P.MAIN_FROM),
    ("gift", "cap"): _anim_cup,
    ("gift", "dice"): _anim_dice,
    ("gift", "lbjn"): _anim_float("🦋", P.SECOND),
    ("paytable", "ufo_ico"): _anim_ufo,
    ("paytable", "ufo_light_pic"): _anim_beam,
}


# --- fall-backs by kind of name ----------------------------------------------------------
def guess(folder, base):
    """A design for a name the tables do not list, from what its name says it is."""
    if base.endswith("_bg") or base.endswith("bg"):
        return plain("panel", 10)
    if "close" in base or "clouse" in base:
        return I_close
    if base.endswith("_ico") or base.endswith("_pic"):
        return emoji_pic("✨")
    return None




def program_icon(pic):
    """The product's icon: the stage tile with the brand's pink disc and a play mark on it."""
    w, h = pic.w, pic.h
    r = w * 0.22
    pic.rect((0, 0, w, h), r, top=(58, 36, 92), bottom=P.STAGE_TOP)
    pic.highlight((0, 0, w, h), r, alpha=40)
    pic.glow((w * 0.1, h * 0.1, w * 0.9, h * 0.9), P.MAIN_FROM, alpha=90)
    d = w * 0.56
    x0, y0 = (w - d) / 2.0, (h - d) / 2.0
    pic.ellipse((x0, y0, x0 + d, y0 + d), top=P.MAIN_FROM, bottom=P.MAIN_TO)
    k = d * 0.22
    cx, cy = w / 2.0 + k * 0.25, h / 2.0
    pic.polygon([(cx - k, cy - k * 1.15), (cx + k * 1.1, cy), (cx - k, cy + k * 1.15)], P.WHITE)
    pic.ellipse((w * 0.7, h * 0.16, w * 0.84, h * 0.3), fill=P.GOLD)
