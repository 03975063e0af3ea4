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


def gift_glyph(number, all_numbers):
    """The glyph of gift `number`: gifts are given the pool in the order of their ids."""
    index = sorted(all_numbers).index(number)
    return GIFTS[index % len(GIFTS)]
