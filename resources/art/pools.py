"""The glyphs of the objects: every face and every gift its own."""

SMALL_FACES = list("😀😃😄😁😆😅😂🤣😊😇🙂🙃😉😌😍🥰😘😗😙😚😋😛😝😜🤪🤨🧐🤓😎🤩🥳😏😒😞😔😟😕🙁😣😖😫😩🥺😢😭😤😠😡🤯😳")
ANIMAL_FACES = list("🐼🐻🐨🐯🦁🐮🐷🐸🐵🐔🐧🐰🦊")
MONSTER_FACES = list("👾👻👽🤖🎃💀👹👺🤡😈🦖")
GESTURES = list("👍👏🙌👋🤝🙏💪✌🤞🤟👌👊✊🤙💖💕💝")
NATURE = list("🌹🌸🌻🌈⭐🌙☀⚡🔥💧🍀🍉🍓🍰🍭🍺☕🎈🎉🎵💎")
# Word stickers of the wide emoticon group.
WORDS = ["好棒", "加油", "哈哈", "威武", "666", "顶", "赞", "爱你", "晚安", "早安",
         "谢谢", "欢迎", "厉害", "牛", "来了", "么么哒", "求关注", "送花", "鼓掌", "再见"]

GIFTS = list(
    "🌷🌺🌼💐🌵🌴🍁🍄🌲"
    "🍎🍊🍋🍌🍇🍒🍑🍍🥝🥥🍔🍟🍕🌭🍿🍩🍪🎂🧁🍫🍬🍮🍯🥛🍵🍶🍷🍸🍹🍻🥂🧃🍦🍧🍨🍡🍙🍣🍤🥟"
    "💍👑💄👠👜🎀🎁🎊🎆🎇✨🎐🎏🏮🧧💌💰💵🪙🏆🥇🎖🏅🎗🎫🎟🎤🎧🎸🎹🎺🎻🥁🎷📷🎥📱💻⌚🔔🕯💡🔮🧸🪅🪁🎯🎲🎮🧩♟🎳"
    "⚽🏀🏈⚾🎾🏐🏓🥊🛹"
    "🦄🐉🦋🐬🐳🦚🦜🕊🐝🐞"
    "🌟🌠☄🌞🌝⛅❄🌊"
    "❤🧡💛💚💙💜🤎🖤🤍💗💓💘💞"
    "🏰🎡🎢🎠⛲🗼🏯"
    "🚀🛸🚁✈🛥🚢")
VEHICLES = list("🚗🚕🚙🚌🏎🚓🚑🚒🚐🛻🚚🚜🛵🏍🚲🛴🚂🚤")
COLLECTIBLES = list(
    "🐭🐮🐯🐰🐲🐍🐴🐑🐒🐔🐶🐷"
    "🦊🐻🐼🐨🦁🐸🐙🦀🐠🐡🦈🐊🦒🦓🦘🦥🦦🦨🦩🦢🦉🦅🐺🐗🦔🦇🐌🐛🐜🦗🦂🐢🦎🦕🐿🦫🦬🐃🐘🦏🦛🐪🦙🐫🐓🦃🦆🦭")


# Gifts the room lists by name: each shows what it is called (玫瑰, 飞吻, 蛋糕, 钻戒, 火箭, the
# timed popularity gift 人气礼物, the car gift 座驾礼物).
NAMED_GIFTS = {3001: "🌹", 3002: "💋", 3003: "🎂", 3004: "💍", 3005: "🚀", 3333: "🔥", 5001: "🚗"}


def gift_glyph(number, all_numbers):
    """The glyph of gift `number`: a named gift its own; the others are given the rest of the pool
    in the order of their ids, so that no two gifts share a glyph."""
    if number in NAMED_GIFTS:
        return NAMED_GIFTS[number]
    taken = set(NAMED_GIFTS.values())
    pool = [g for g in GIFTS if g not in taken]
    index = sorted(n for n in all_numbers if n not in NAMED_GIFTS).index(number)
    return pool[index % len(pool)]
