"""How each picture looks. A design is chosen by the picture's folder and base name (the state
comes from the name's ending, see names.py); families of numbered pictures (gifts, faces,
levels, cards, cars) are drawn by rule."""
import math
import random
import re

from . import canvas, icons, names, pools, scenes, widgets as W, palette as P


GIFT_TILE = P.shift_lightness(P.PANEL, 0.07)


def CARD(char, glow):
    """A big gift played over the room: a card of its own with the object glowing on it."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        pic.rect((0, 0, w, h), 5, fill=P.shift_lightness(glow, -0.38))  # a card of the gift's own colour
        pic.glow((w * 0.12, h * 0.12, w * 0.88, h * 0.88), glow, alpha=130)
        pic.emoji((w * 0.2, h * 0.2, w * 0.8, h * 0.8), char)
    return draw


def B(role="second", label=None, icon=None, emoji=None, pill=False, surface="stage", factor=0.55, least=5.2):
    return lambda pic, state, ctx: W.button(pic, state, role, label, icon, emoji, pill=pill, surface=surface,
                                            factor=factor, least=least)


def I(icon=None, emoji=None, surface="stage", danger=False, ring=False, label=None):
    return lambda pic, state, ctx: W.icon_button(pic, state, icon, emoji, surface, danger, ring, label)


def T(label=None, icon=None, emoji=None, surface="stage", factor=0.55):
    return lambda pic, state, ctx: W.tab(pic, state, label, icon, emoji, surface, factor)


def F(colour=P.SECOND, width=2, radius=6, fill_alpha=0):
    return lambda pic, state, ctx: W.frame(pic, state, colour, width, radius, fill_alpha)


def S(kind="panel", radius=8, margin=0, shadow=False, border=True):
    return lambda pic, state, ctx: W.surface(pic, kind, radius, margin, shadow, border)


def O(char, glow=P.SECOND, glow_alpha=110, fill=0.82):
    return lambda pic, state, ctx: W.floating(pic, char, glow, glow_alpha, fill)


def APP(char, label):
    """An app of the room's game box: its glyph on a tile with the name below."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if state == "pressed":
            pic.dy = 1
        fill = P.shift_lightness(P.PANEL, 0.08)
        if state in ("hover", "pressed"):
            # Lit with the accent, deep enough for the white name.
            fill = P.deepened_under(P.WHITE, P.for_state(P.SECOND, state), 5.2)
        pic.rect((0, 0, w, h), 6, fill=fill)
        pic.highlight((0, 0, w, h), 6)
        pic.emoji((7, 7 + pic.dy, w - 7, w - 7 + pic.dy), char)
        colour = P.WHITE if state != "normal" else P.QUIET_LABEL
        text, size = canvas.fit_label(label, w, h - w, factor=0.75)
        pic.text((0, w - 1, w, h), text, colour, size)
    return draw


def CHIP(value):
    """A betting chip: a gold coin with its value and a dashed rim."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if state == "pressed":
            pic.dy = 1
        d = min(w, h) - 8
        x0, y0 = (w - d) / 2.0, (h - d) / 2.0 + pic.dy
        if state in ("hover", "pressed"):
            pic.glow((0, 0, w, h), P.GOLD, alpha=140 if state == "hover" else 90)
        colours = {1000: (58, 142, 255), 5000: P.GOOD, 10000: P.SECOND, 50000: P.BAD}
        # The rim deep enough for its white marks in every state, a hovered one still the lighter.
        rim = P.for_state(P.deepened_under(P.WHITE, colours.get(value, P.GOLD), 5.2), state)
        rim = P.deepened_under(P.WHITE, rim, 4.8)
        pic.ellipse((x0, y0, x0 + d, y0 + d), fill=rim)
        # The dashes of the rim: thin white strokes across it, reading on it as the value does.
        for i in range(8):
            a = i * math.pi / 4
            cx, cy = x0 + d / 2.0, y0 + d / 2.0
            pic.lines([(cx + math.cos(a) * d * 0.37, cy + math.sin(a) * d * 0.37),
                       (cx + math.cos(a) * d * 0.47, cy + math.sin(a) * d * 0.47)], P.WHITE, 2.4)
        k = d * 0.32
        c = (x0 + d / 2.0, y0 + d / 2.0)
        pic.ellipse((c[0] - k, c[1] - k, c[0] + k, c[1] + k), fill=P.GOLD)
        word = {1000: "1千", 5000: "5千", 10000: "1万", 50000: "5万"}.get(value, str(value))
        pic.text((c[0] - k, c[1] - k - pic.dy, c[0] + k, c[1] + k - pic.dy), word, P.GOLD_LABEL, max(10, int(k * 0.8)))
    return draw


def QTY(number, words):
    """A row of the gift quantity picker: the number and what it says."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if state == "hover":
            pic.rect((0, 0, w, h), 3, top=P.ROLES["main"][0], bottom=P.ROLES["main"][1])
            num, txt = P.WHITE, P.WHITE
        else:
            pic.rect((0, 0, w, h), 3, fill=W.own(P.LIGHT))
            num, txt = (214, 31, 98), P.TEXT_DARK_2
        pic.text((5, 0, 40, h), str(number), num, 12, align="left")
        pic.text((36, 0, w - 4, h), words, txt, 10 if len(words) > 4 else 11, align="right")
    return draw


def SIZE_MARK(word):
    """A row of the chat's font-size picker, which is a light card."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        hover = state == "hover"
        pic.rect((0, 0, w, h), 4, fill=W.own(P.shift_lightness(P.LIGHT_BORDER, -0.04 if hover else 0.03)))
        ink = P.TEXT_DARK if hover else P.TEXT_DARK_2
        icons.draw(pic, "letter", (4, 3, h - 1, h - 3), ink)
        pic.text((h, 0, w - 2, h), word, ink, 11)
    return draw


def SHARE(colour, word, letter):
    """A share target: a round brand-free badge with a letter and the name below."""
    def draw(pic, state, ctx):
        w, h = pic.w, pic.h
        if state == "pressed":
            pic.dy = 1
        d = w - 14
        x0, y0 = 7, 3 + pic.dy
        # The badge deep enough for its white letter; the name lies on the menu's white card.
        c = P.for_state(colour, state)
        while P.contrast(P.WHITE, P.shift_lightness(c, 0.08)) < 4.5:
            c = P.shift_lightness(c, -0.02)
        if state == "hover":
            pic.glow((0, 0, w, w), colour, alpha=90)
        pic.ellipse((x0, y0, x0 + d, y0 + d), top=P.shift_lightness(c, 0.08), bottom=P.shift_lightness(c, -0.06))
        pic.text((x0, y0 - pic.dy, x0 + d, y0 + d - pic.dy), letter, P.WHITE, int(d * 0.42))
        pic.text((0, d + 5, w, h), word, P.TEXT_DARK, 11)
    return draw


def NOTICE_SWITCH(pic, state, ctx):
    # "active" is the switch turned on.
    W.check(pic, "normal", state == "pressed", "box", "开播提醒", surface="light")


def CHECK_BOX(checked, hover):
    return lambda pic, state, ctx: W.check(pic, "hover" if hover else "normal", checked, "box",
                                           surface="light")


def RADIO(checked, hover):
    # The hall's option marks sit on the light cards of the quit and system-settings dialogs.
    return lambda pic, state, ctx: W.check(pic, "hover" if hover else "normal", checked, "radio",
                                           surface="light")


# --- the table: (folder, base) -> design ---------------------------------------------------
DESIGNS = {
    # room title bar and window buttons
    ("btn", "header_close"): I("close", danger=True),
    # the anchor-list help's close button, on the help's light card
    ("pic", "cur_anchor_tip_close"): I("close", surface="light"),
    ("rbtip", "header_close"): I("close", danger=True),
    ("btn", "header_minimum"): I("minimise"), ("btn", "header_minimun"): I("minimise"),
    ("btn", "header_zoom"): I("maximise"),
    ("btn", "header_zoomout"): I("restore"),
    ("btn", "skin"): I("skin"),
    ("btn", "header_anchor"): lambda pic, state, ctx: scenes.bar_tab(pic, state, "主播列表", "tri_down"),
    ("btn", "header_anchor_up"): lambda pic, state, ctx: scenes.bar_tab(pic, state, "主播列表", "tri_up"),
    ("btn", "header_charge"): B("gold", "充值", pill=True),
    ("btn", "header_exchange"): B("quiet", "兑换", pill=True),
    ("btn", "anchorinfo_btn"): I("tri_right"),
    # video tool strip (tooltips carry the words)
    ("btn", "avapp_button"): I("apps"), ("btn", "share_btn"): I("share"),
    ("btn", "favorites_btn"): I("star"), ("btn", "user_btn"): I("users"), ("btn", "bangdan_btn"): I("rank"),
    ("btn", "video_finish_button"): B("bad", "结束直播"),
    ("btn", "startlive_btn"): B("main", "开始直播", pill=True),
    ("btn", "left_btn"): I("left", ring=True), ("btn", "right_btn"): I("right", ring=True),
    ("btn", "avhd_btn"): T("高清"), ("btn", "avsd_btn"): T("标清"), ("btn", "avf_btn"): T("流畅"),
    ("btn", "sav_btn"): T("极速"),
    ("btn", "frame_12_btn"): T("12帧"), ("btn", "frame_13_btn"): T("13帧"), ("btn", "frame_14_btn"): T("14帧"),
    ("btn", "frame_15_btn"): T("15帧"),
    # chat
    ("btn", "allchat"): T("公聊"), ("btn", "privatechat"): T("私聊"),
    ("btn", "issue"): B("main", "发送", factor=0.32),
    # Drawn shrunk to 40 x 34 in one sender, which blurs its thin white strokes: a deeper fill keeps them read.
    ("btn", "chat_issue_btn"): B("main", "发送", pill=True, factor=0.4, least=7.5),
    ("btn", "chat_lock"): I("lock"), ("btn", "chat_unlock"): I("unlock"),
    ("btn", "content_expression"): I("face"), ("btn", "magic_emotion"): I("star_filled"),
    ("btn", "chat_btn"): I("plane"), ("btn", "colour"): I("palette"),
    ("btn", "chat_private"): B("quiet", "私聊", factor=0.62), ("btn", "forbidpost"): B("quiet", "禁言", factor=0.62),
    ("btn", "gift"): B("quiet", "送礼", factor=0.62),
    ("btn", "bigtype"): SIZE_MARK("大字"), ("btn", "middletype"): SIZE_MARK("中字"), ("btn", "smalltype"): SIZE_MARK("小字"),
    ("btn", "feiping_btn"): B("second", "飞屏"), ("btn", "genban_btn"): B("second", "跟班"),
    # emoticon group tabs
    ("btn", "kedou_btn"): T(emoji="😀"), ("btn", "xiongmao_btn"): T(emoji="🐼"), ("btn", "guaishou_btn"): T(emoji="👾"),
    ("btn", "wenzi_btn"): T("文字"), ("btn", "lusan_btn"): T(emoji="👍"), ("btn", "hema_btn"): T(emoji="🌹"),
    # gifts panel
    ("btn", "gift_nav_virtual"): T(emoji="🎁"), ("btn", "auto_right_btn"): T("座驾"),
    ("btn", "inventory_button"): T(icon="box"),
    ("btn", "giving_button"): B("main", "赠送"), ("btn", "giving_cancel_button"): B("quiet", "取消", surface="light"),
    ("btn", "giving_exchange"): B("second", "兑换"), ("btn", "giving_exchange_button"): B("second", "兑换"),
    ("btn", "giving_payment"): B("gold", "充值"), ("btn", "giving_payment_button"): B("gold", "充值"),
    ("btn", "popularity_gift_bg"): F(P.WARNING, 2, 6, 30),
    ("btn", "prop_wrap"): F(P.SECOND, 2, 6, 40),
    # favourites, anchors, lists
    ("btn", "add_collection_btn"): B("main", "收藏"), ("btn", "cancel_collection_btn"): B("quiet", "取消收藏", surface="light"),
    ("btn", "delete_collect_btn"): I("close", danger=True),
    ("btn", "enter_room_btn"): B("second", "进入"),
    ("btn", "notice_checkbox"): NOTICE_SWITCH,
    ("btn", "anchorfile_btn"): B("second", "主播档案"),
    ("btn", "anchor_wrap"): F(P.GOLD, 2, 8),
    ("btn", "search_btn"): B("second", icon="search"),
    ("btn", "seat_help_btn"): I("help"),
    ("btn", "checkbox"): CHECK_BOX(False, True), ("btn", "checkbox_tick"): CHECK_BOX(True, True),
    ("btn", "skinselect"): F(P.GOLD, 2, 6),
    ("btn", "arrowdown"): I("tri_down"), ("btn", "arrowup"): I("tri_up"),
    # guest and leave tips
    ("btn", "signin_btn"): B("main", "立即登录"), ("btn", "later_btn"): B("quiet", "以后再说", surface="light"),
    ("btn", "vipenter"): B("main", "确定"), ("btn", "vipcancel"): B("second", "取消"),
    # share menu
    ("btn", "qq_btn"): SHARE((58, 142, 255), "QQ", "Q"), ("btn", "qzone_btn"): SHARE(P.WARNING, "空间", "空"),
    ("btn", "weibo_btn"): SHARE(P.BAD, "微博", "微"), ("btn", "tieba_btn"): SHARE((64, 120, 255), "贴吧", "贴"),
    # PK contest
    ("btn", "startpk_btn"): B("good", "继续"), ("btn", "pausepk_btn"): B("gold", "暂停"),
    ("btn", "finishpk_btn"): B("bad", icon="stop"),
    ("btn", "confirmpkanchor_btn"): B("main", "确定"),
    ("btn", "selectpkanchor"): F(P.SECOND, 2, 6, 40),
    ("btn", "deletepkanchor"): lambda pic, state, ctx: scenes.remove_overlay(pic),
    ("btn", "zongbang_btn"): T("总榜"), ("btn", "benchang_btn"): T("本场"),
    # game box apps
    ("btn", "pk_app_button"): APP("⚔", "PK"), ("btn", "dx_app_button"): APP("🎲", "单双"),
    ("btn", "9d_app_button"): APP("🃏", "九点"), ("btn", "dishu_app_btn"): APP("🐹", "地鼠"),
    ("btn", "101_app_btn"): APP("🏆", "累计"), ("btn", "fadaoju_app_btn"): APP("💰", "发币"),
    ("btn", "hongbao_app_btn"): APP("🧧", "红包"), ("gamecq/cqshow", "caiquan_app_btn"): APP("✊", "猜拳"),
    # room mini-games
    ("btn", "1000_btn"): CHIP(1000), ("btn", "5000_btn"): CHIP(5000), ("btn", "10000_btn"): CHIP(10000),
    ("btn", "50000_btn"): CHIP(50000),
    ("btn", "yaman_btn"): lambda pic, state, ctx: scenes.round_badge(pic, state, "押满", P.BAD),
    ("btn", "autostart"): T("自动"), ("btn", "manualstart"): T("手动"),
    ("btn", "autostart_bg"): S("glass", 6), ("btn", "manualstart_bg"): S("glass", 6),
    ("btn", "av_gamestart_btn"): B("main", "开始"), ("btn", "av_gameover_btn"): B("bad", "停止"),
    ("btn", "av_gameleave_btn"): B("quiet", "离开"),
    ("btn", "startgame_btn"): B("main", "开始游戏", pill=True), ("btn", "quitgame_btn"): B("quiet", "退出游戏", pill=True),
    ("btn", "startregist_btn"): B("main", "开始报名", pill=True), ("btn", "userregist_btn"): B("main", "我要报名", pill=True),
    ("btn", "cancel_apply_btn"): B("quiet", "取消报名", pill=True),
    ("btn", "dan_fron"): lambda pic, state, ctx: scenes.bet_face(pic, state, "单", P.BAD),
    ("btn", "shuang_fron"): lambda pic, state, ctx: scenes.bet_face(pic, state, "双", (58, 142, 255)),
    ("animation", "dan_fron"): lambda pic, state, ctx: scenes.bet_glow(pic, P.GOLD),
    ("animation", "shuang_fron"): lambda pic, state, ctx: scenes.bet_glow(pic, P.GOLD),
    ("btn", "showcard_normal_fron"): lambda pic, state, ctx: scenes.stack_button(pic, "normal"),
    ("btn", "showcard_button"): lambda pic, state, ctx: scenes.stack_button(pic, state),
    ("btn", "showcard_default_fron"): lambda pic, state, ctx: scenes.stack_button(pic, "normal"),
    ("btn", "25_effect"): lambda pic, state, ctx: scenes.banner(pic, "💎", P.BAD),
    # hall (skin folder)
    ("sysbtn", "close_0"): I("close", danger=True), ("sysmenu", "close_0"): I("close", danger=True, surface="light"),
    ("sysbtn", "min_1"): I("minimise"), ("sysbtn", "config_1"): I("settings"),
    ("sysbtn", "doudizhu_closeframe_btn"): I("close", danger=True),
    ("sysbtn", "doudizhu_startgame_btn"): B("main", "开始游戏", pill=True),
    ("sysbtn", "button_03"): B("main", "确定"), ("sysbtn", "button_05"): B("light", "取消"),
    ("sysbtn", "personset"): B("quiet", "个人设置", icon="user", factor=0.36),
    ("sysbtn", "sysetting"): B("quiet", "系统设置", icon="settings", factor=0.36),
    ("sysbtn", "help"): B("quiet", "帮助", icon="help", factor=0.36),
    ("sysbtn", "radio-normal"): RADIO(False, False), ("sysbtn", "radio_tick"): RADIO(True, False),
    ("sysbtn", "radio-down"): RADIO(True, True),
    ("checkbox", "checkbox"): CHECK_BOX(False, False), ("checkbox", "checkbox_tick"): CHECK_BOX(True, False),
    ("button", "avbtn"): B("quiet", "视频", icon="camera", factor=0.45),
    ("button", "game_btn"): B("quiet", "游戏", icon="grid", factor=0.45),
    ("button", "tradecenter_btn"): B("quiet", "商城", icon="box", factor=0.45),
    ("button", "service"): B("quiet", "客服"), ("button", "help"): B("quiet", "帮助"),
    ("button", "feedback"): B("quiet", "反馈"),
    ("button", "loginbtn"): B("main", "登 录", pill=True),
    ("button", "zhuce_btn"): B("light", "注册账号", pill=True, surface="light"),
    ("button", "youke_denglu_btn"): B("light", "游客登录", pill=True, surface="light"),
    ("button", "account"): B("quiet", "账号", surface="light"), ("button", "recharge"): B("quiet", "充值", surface="light"),
    ("button", "dealwith"): B("quiet", "明细", surface="light"),
    ("button", "exchange_bean_btn"): B("gold", "兑换游戏豆", pill=True),
    ("button", "notification"): B("second", "公告", factor=0.6),
    ("button", "ntfclose"): I("close", surface="light"),
    ("button", "info1"): B("second", "详情", factor=0.6),
    ("button", "leftbtn"): I("left", ring=True), ("button", "rightbtn"): I("right", ring=True),
    ("button", "texas_btn"): lambda pic, state, ctx: scenes.game_tile(pic, state, "♠", "德州扑克"),
    ("button", "texas_btn_actibve"): lambda pic, state, ctx: scenes.game_tile(pic, "pressed", "♠", "德州扑克"),
    ("button", "doudizhu_btn"): lambda pic, state, ctx: scenes.game_tile(pic, state, "🃏", "斗地主"),
    ("button", "cointobean_btn"): T("游戏币换游戏豆", surface="light", factor=0.42),
    ("button", "beantocoin_btn"): T("游戏豆换游戏币", surface="light", factor=0.42),
    ("sysmenu", "texas_close_btn"): I("close", danger=True),
    # cards, cars, seats, red packets
    ("card", "card_car_help_btn"): B("second", "帮助"), ("card", "cardbag_btn"): B("second", "我的卡包"),
    ("card", "cardbagframe_close_btn"): I("close", danger=True, surface="light"), ("motoring", "cardbagframe_close_btn"): I("close", danger=True),
    ("card", "compound_btn"): B("main", "合成"), ("card", "getcard_btn"): B("main", "领取卡片", pill=True),
    ("motoring", "car_btn"): B("second", "我的座驾"), ("motoring", "set_auto_btn"): B("main", "设为座驾"),
    ("motoring", "cancel_auto_btn"): B("quiet", "取消座驾"),
    # Over the room's panels or the video, whatever lies there: a surface of their own.
    ("transporttaxi", "auto_list_packup_btn"): B("panel", "收起", icon="up"),
    ("transporttaxi", "auto_list_spread_btn"): B("panel", "展开", icon="down"),
    ("transporttaxi", "occupy_btn"): B("gold", "抢占车位", pill=True),
    ("transporttaxi", "open_seat_btn"): B("good", "开启"), ("transporttaxi", "close_seat_btn"): B("quiet", "关闭"),
    ("paytable", "qiang_button"): B("gold", "抢座"), ("paytable", "gifttab_seat_btn"): T("座位"),
    ("redpacket", "hongbao_close_btn"): I("close", danger=True),
    ("redpacket", "hongbao_setting_confirm_btn"): B("main", "发红包"),
    ("redpacket", "hongbao_setting_cancel_btn"): B("quiet", "取消", surface="light"),
    ("redpacket", "gift_show_btn"): I(emoji="🎁"), ("redpacket", "hongbao_show_btn"): I(emoji="🧧"),
    ("gamegb", "caiquan_btn"): B("second", "猜拳"), ("gamegb", "fabi_btn"): B("gold", "发币"),
    ("gamegb", "finish_app_btn"): B("bad", "结束"), ("gamegb", "start_app_btn"): B("main", "开始发币", pill=True),
    ("cj", "caijin_info_close_btn"): I("close", danger=True), ("cj", "close_caijintip_btn"): B("quiet", "关闭"),
    ("cj", "progress_detail_btn"): lambda pic, state, ctx: scenes.jackpot_detail(pic, state),
    ("sysnotice", "bulletin_close_btn"): I("close", surface="light"),
    ("volume", "vol_btn"): I("volume"), ("volume", "mute_btn"): I("mute"),
    ("gamecq", "selectuser_btn"): B("main", "选对手"),
}


def _rule(folder, base, stem, state, ctx):
    """Families drawn by rule, and the fall-backs by kind of name."""
    n = names.number(base)
    lead = re.match(r"^(\d+)", base)
    if lead and n is None:
        n = int(lead.group(1))
    if folder == "gift" and n is not None and base.isdigit():
        return lambda pic, st, c: W.tile(pic, pools.gift_glyph(n, c["numbers"]), GIFT_TILE, fill=0.78)
    if folder == "facesmall" and base.isdigit():
        return lambda pic, st, c: scenes.face(pic, n)
    if folder == "poker":
        return lambda pic, st, c: scenes.playing_card(pic, None if base == "bg" else n)
    if folder == "card" and base.isdigit():
        return lambda pic, st, c: scenes.collect_card(pic, n)
    if folder == "card" and re.match(r"^\d+_btn$", base):
        return T("第%d套" % n if n else "卡组")
    if folder == "motoring" and base.isdigit():
        return lambda pic, st, c: scenes.car(pic, n, big=True)
    if folder == "motoring" and re.match(r"^\d+_btn$", base):
        return T(["车库%d" % n, "%d" % n])
    if folder == "transporttaxi" and base.isdigit():
        return lambda pic, st, c: scenes.car(pic, n, big=False)
    if folder == "skin" and base.isdigit():
        return lambda pic, st, c: scenes.stage(pic, n)
    if folder in ("vip", "anchoricon", "other") and re.match(r"^a_level_\d+$", base):
        return lambda pic, st, c: scenes.anchor_level(pic, n)
    if folder == "vip" and re.match(r"^level_\d+$", base):
        return lambda pic, st, c: scenes.user_level(pic, n)
    if folder == "vip" and base == "level_new":
        return lambda pic, st, c: scenes.user_level(pic, None)
    if folder == "vip" and re.match(r"^(dis_)?family_ico_\d+$", base):
        dis = base.startswith("dis_")
        return lambda pic, st, c: scenes.family_icon(pic, n, dis)
    if folder == "vip" and re.match(r"^family_position_\d+$", base):
        return lambda pic, st, c: scenes.family_title(pic, n)
    if folder == "vip" and base.startswith("robot_level_"):
        return lambda pic, st, c: scenes.robot_level(pic, n)
    if folder == "vip" and base == "halo":
        return lambda pic, st, c: scenes.halo(pic)
    if folder == "pic" and re.match(r"^playertop_lv\d+$", base):
        return lambda pic, st, c: scenes.place_badge(pic, n)
    if folder == "molekins/pic" and re.match(r"^numb_\d+$", base):
        return lambda pic, st, c: scenes.big_digit(pic, n)
    if folder == "molekins/pic" and re.match(r"^row_\d+$", base):
        return lambda pic, st, c: scenes.mole_row(pic, n)
    if folder == "pic" and re.match(r"^dot_\d+$", base):
        return lambda pic, st, c: scenes.die_face(pic, n)
    if folder == "pic" and re.match(r"^gamestatus_\d+$", base):
        return lambda pic, st, c: scenes.live_mark(pic, {3: "单双", 4: "九点", 5: "猜拳", 6: "地鼠", 101: "累计"}.get(n, "游戏"),
                                                   (0, 150, 170))
    if folder == "gamecq" and re.match(r"^starteam_\d+$", base):
        return lambda pic, st, c: scenes.win_stars(pic, n)
    if folder == "pic" and base in ("3001", "3004", "3005"):
        return O({"3001": "🌹", "3004": "💖", "3005": "🚀"}[base], glow=P.GOLD, fill=0.85)
    if folder == "presentpic":
        return None
    return scenes.SCENES.get((folder, base)) or scenes.guess(folder, base)


# How far a disabled control's words stand from its faded ground: the readable 4.5:1 and a margin
# for the soft edges of their strokes.
DISABLED_WORDS = 5.0

# Folders of the hall's skin: its controls sit on light cards; the room's on its dark panels.
HALL_FOLDERS = {"button", "sysbtn", "sysmenu", "checkbox", "edit", "other", "scrollbar", "anchoricon"}


def design_for(name, ctx):
    folder, base, state = names.split(name)
    d = DESIGNS.get((folder, base))
    if d is None:
        d = _rule(folder, base, name, state, ctx)
    return d, state


def draw(name, width, height, frames, numbers=()):
    """The finished picture (frames side by side for a strip); its info "words" lists the texts
    written on it."""
    ctx = {"numbers": numbers, "name": name}
    design, state = design_for(name, ctx)
    random.seed(name)  # reproducible texture
    folder, base, _ = names.split(name)
    W.current_key = folder + "/" + base
    from PIL import Image
    strip = Image.new("RGBA", (width * frames, height), (0, 0, 0, 0))
    words = []
    for i in range(frames):
        pic = canvas.Picture(width, height)
        ctx["frame"], ctx["frames"] = i, frames
        if frames > 1 and (ctx_anim := scenes.ANIMATIONS.get(names.split(name)[:2])):
            ctx_anim(pic, i, frames)
        else:
            design(pic, state, ctx)
        words += pic.words()
        if state == "disabled":
            # The control fades; its words stay readable on the faded ground, muted like it.
            backdrop = P.LIGHT if folder in HALL_FOLDERS else P.PANEL
            image = canvas.disabled(pic.render(words=False), backdrop)
            pic.write_words(image, backdrop, DISABLED_WORDS)
        else:
            image = pic.render()
        strip.paste(image, (i * width, 0))
    strip.info["words"] = words  # what the tests judge for contrast
    return strip


DESIGNS.update({
    ("gift", "hl"): O("🌠", glow=P.GOLD),
    ("animation", "3020"): CARD("🎇", P.GOLD),
    ("animation", "3021"): CARD("🎆", P.MAIN_FROM),
    ("animation", "a_big_valentineday"): CARD("💝", P.MAIN_FROM),
    ("animation", "balloon_animation"): CARD("🎈", P.BAD),
    ("animation", "castle_animation"): CARD("🏰", P.SECOND),
    ("animation", "festival"): CARD("🏮", P.BAD),
    ("animation", "piano_animation"): CARD("🎹", P.SECOND),
    ("animation", "yjd_animation"): lambda pic, state, ctx: scenes.bet_glow(pic, P.GOLD),
})

QUANTITIES = {10: "十全十美", 25: "爱你", 50: "无尽的爱", 99: "长长久久", 188: "要发发", 520: "我爱你",
              999: "天长地久", 1314: "一生一世", 3344: "生生世世", 9999: "至死不渝"}
for _n, _w in QUANTITIES.items():
    DESIGNS[("btn", "numb%d" % _n)] = QTY(_n, _w)

DESIGNS.update({
    ("pic", "battery_full"): scenes.battery("highlight"),
    ("pic", "chat_tab_inputframe"): scenes.input_frame,
    ("cj", "ani_coin_get"): lambda pic, state, ctx: (W.surface(pic, "panel", 12),
                                                     pic.glow((pic.w * 0.15, pic.h * 0.1, pic.w * 0.85, pic.h * 0.7), P.GOLD, 150),
                                                     pic.emoji((pic.w * 0.25, pic.h * 0.15, pic.w * 0.75, pic.h * 0.6), "🪙"),
                                                     scenes.award_plates(pic)),
    ("cj", "progress_bg_animation"): lambda pic, state, ctx: (pic.rect((0, 0, pic.w, pic.h), 14, fill=(40, 30, 16)),
                                                              pic.glow((6, 6, pic.w - 6, pic.h - 6), P.GOLD, 160)),
})


def _tmp_frame(pic, state, ctx):
    """Loose frames of the full-window gift animations: a burst that opens frame by frame."""
    stem = names.split(ctx["name"])[1]
    kind, variant, frame = (int(x) for x in stem.split("_"))
    w, h = pic.w, pic.h
    pic.rect((0, 0, w, h), 0, fill=(10, 6, 18), alpha=0)
    colour = [P.GOLD, P.MAIN_FROM, P.SECOND][(variant - 1) % 3]
    t = (frame + 1) / 6.0
    cx, cy = w * (0.3 + 0.2 * kind), h * 0.45
    for i in range(12):
        a = i * math.pi / 6 + variant
        r = 6 + t * h * 0.4
        x, y = cx + math.cos(a) * r, cy + math.sin(a) * r
        pic.lines([(cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5), (x, y)], colour, 1.4, alpha=int(255 * (1.1 - t)))
    pic.glow((cx - 20 * t, cy - 20 * t, cx + 20 * t, cy + 20 * t), P.WHITE, alpha=int(200 * (1 - t)) + 30)


_plain_rule = _rule


def _rule(folder, base, stem, state, ctx):  # noqa: F811
    if folder == "resources/tmpani":
        return _tmp_frame
    return _plain_rule(folder, base, stem, state, ctx)
